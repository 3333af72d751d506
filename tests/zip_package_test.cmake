# Makes the Windows .zip with CPack and checks what it holds: the programs, which need no
# DLL of the compiler's, the README, the licence, the examples and the plain-text manuals.
#
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build> -DWORK_DIR=<scratch> [-DCONFIG=<cfg>]
#         [-DMAN_PAGE=<manual's name in the zip>] [-DDIS_MAN_PAGE=<the disassembler's>]
#         [-DLSP_MAN_PAGE=<the language server's>]
#         [-DOBJDUMP=<objdump>] -P zip_package_test.cmake

file(REMOVE_RECURSE ${WORK_DIR})
set(config_args)
if(CONFIG)
  set(config_args -C ${CONFIG})
endif()
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                        ${config_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}\n${log}")
endif()
file(GLOB archive ${WORK_DIR}/quendrix-*.zip)
if(NOT archive)
  message(FATAL_ERROR "no .zip; cpack wrote:\n${log}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing)
foreach(member bin/quendrix.exe bin/quendrix-dis.exe bin/quendrix-lsp.exe README.md LICENSE
               examples/hello.s examples/golden/hello.bin ${MAN_PAGE} ${DIS_MAN_PAGE}
               ${LSP_MAN_PAGE})
  if(NOT listing MATCHES "^[^/\n]+/${member}\n|\n[^/\n]+/${member}\n")
    message(FATAL_ERROR "${archive} has no ${member}:\n${listing}")
  endif()
endforeach()

set(unpacked ${WORK_DIR}/unpacked)
file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${unpacked})
file(GLOB top ${unpacked}/quendrix-*)

foreach(page ${MAN_PAGE} ${DIS_MAN_PAGE} ${LSP_MAN_PAGE})
  # Plain text with Windows line ends: no overstrike (08), no escape sequences (1b), no line
  # feed (0a) without its carriage return (0d).
  get_filename_component(title_word ${page} NAME_WE)
  string(TOUPPER ${title_word} title_word)
  file(READ ${top}/${page} title LIMIT 20)
  file(READ ${top}/${page} bytes HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
  string(REPLACE "0d 0a " "" bytes "${bytes}")
  if(NOT title MATCHES "^${title_word}\\(1\\)" OR bytes MATCHES "(^| )(08|1b|0a) ")
    message(FATAL_ERROR "${page} is not the man page as plain text with CR LF line ends")
  endif()
endforeach()

if(OBJDUMP)
  # Static programs: they import from system DLLs only.
  foreach(program quendrix quendrix-dis quendrix-lsp)
    execute_process(COMMAND ${OBJDUMP} -p ${top}/bin/${program}.exe OUTPUT_VARIABLE headers)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    if(NOT imports OR imports MATCHES "libstdc|libgcc|libwinpthread")
      message(FATAL_ERROR "${program}.exe needs the compiler's DLLs: ${imports}")
    endif()
    message(STATUS "${program}.exe imports: ${imports}")
  endforeach()
endif()
message(STATUS "${archive} holds the programs, the documents and the examples")
