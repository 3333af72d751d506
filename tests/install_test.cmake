# Installs the build tree into an empty prefix, then runs the installed programs on the
# installed examples, as a user would: the assembler's images must match the golden images
# of examples/golden, and the disassembler's source of the example ROM must assemble back
# into the ROM.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DWORK_DIR=<scratch> [-DCONFIG=<cfg>]
#         -DPROGRAM=bin/quendrix -DDISASSEMBLER=bin/quendrix-dis -DDOC_DIR=share/doc/quendrix
#         [-DLANGUAGE_SERVER=bin/quendrix-lsp] [-DMAN_PAGE=<installed page>]
#         [-DDIS_MAN_PAGE=<installed page>] [-DLSP_MAN_PAGE=<installed page>]
#         [-DEMULATOR=<runner of a cross-compiled program>] -P install_test.cmake

set(prefix ${WORK_DIR}/prefix)
set(out ${WORK_DIR}/out)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${out})

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(installed ${PROGRAM} ${DISASSEMBLER} ${LANGUAGE_SERVER} ${MAN_PAGE} ${DIS_MAN_PAGE}
                  ${LSP_MAN_PAGE} ${DOC_DIR}/README.md ${DOC_DIR}/LICENSE
                  ${DOC_DIR}/examples/memcopy.s ${DOC_DIR}/docs/vb_hello.png)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

set(quendrix ${EMULATOR} ${prefix}/${PROGRAM})
set(examples ${prefix}/${DOC_DIR}/examples)

execute_process(COMMAND ${quendrix} RESULT_VARIABLE status OUTPUT_VARIABLE usage)
if(NOT status EQUAL 0 OR NOT usage MATCHES "QUENDRIX inFile outFile \\[options\\]")
  message(FATAL_ERROR "the installed program does not print its usage text (status ${status})")
endif()

# Runs the installed program in the folder of the example (their !INCLUDE and !INCRAW
# names are relative to it) and compares the output file with its golden image.
function(assemble source image)
  get_filename_component(folder ${examples}/${source} DIRECTORY)
  get_filename_component(file ${source} NAME)
  execute_process(COMMAND ${quendrix} ${file} ${out}/${image} ${ARGN}
                  WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT status EQUAL 0 OR NOT stderr STREQUAL "")
    message(FATAL_ERROR "quendrix ${source}: status ${status}\n${stderr}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/${image}
                          ${SOURCE_DIR}/examples/golden/${image}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${image} differs from examples/golden/${image}")
  endif()
  message(STATUS "${source}: ${image} matches its golden image")
endfunction()

assemble(hello.s hello.bin)
assemble(memcopy.s memcopy.bin)
assemble(rom.s rom.bin)
assemble(patch.s patched.bin /H ${out}/rom.bin)
assemble(vb/hello.s vb_hello.vb)

# The README's workflow on the example ROM: disassemble it, assemble the source again and
# get the ROM back; the patch of the README then applies to it.
set(quendrix_dis ${EMULATOR} ${prefix}/${DISASSEMBLER})
execute_process(COMMAND ${quendrix_dis} --base 0x07000000 ${SOURCE_DIR}/examples/golden/rom.bin
                        -o ${out}/rom.dis.s
                RESULT_VARIABLE status ERROR_VARIABLE stderr)
if(NOT status EQUAL 0 OR NOT stderr STREQUAL "")
  message(FATAL_ERROR "quendrix-dis rom.bin: status ${status}\n${stderr}")
endif()
execute_process(COMMAND ${quendrix} ${out}/rom.dis.s ${out}/rom.again.bin
                RESULT_VARIABLE status ERROR_VARIABLE stderr)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/rom.again.bin
                        ${SOURCE_DIR}/examples/golden/rom.bin
                RESULT_VARIABLE differs)
if(NOT status EQUAL 0 OR NOT stderr STREQUAL "" OR NOT differs EQUAL 0)
  message(FATAL_ERROR "the source of quendrix-dis does not assemble back into rom.bin "
                      "(status ${status})\n${stderr}")
endif()
message(STATUS "quendrix-dis: rom.bin disassembles into source that assembles back into it")

# The installed language server answers a session of initialize, shutdown and exit.
if(LANGUAGE_SERVER)
  set(session "")
  foreach(body [[{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}]]
               [[{"jsonrpc":"2.0","id":2,"method":"shutdown"}]]
               [[{"jsonrpc":"2.0","method":"exit"}]])
    string(LENGTH "${body}" length)
    string(APPEND session "Content-Length: ${length}\r\n\r\n${body}")
  endforeach()
  file(WRITE ${out}/session.txt "${session}")
  execute_process(COMMAND ${EMULATOR} ${prefix}/${LANGUAGE_SERVER} INPUT_FILE ${out}/session.txt
                  RESULT_VARIABLE status OUTPUT_VARIABLE answers ERROR_VARIABLE stderr)
  if(NOT status EQUAL 0 OR NOT answers MATCHES "\"hoverProvider\":true"
     OR NOT answers MATCHES "\"id\":2,\"jsonrpc\":\"2.0\",\"result\":null")
    message(FATAL_ERROR "quendrix-lsp: status ${status}\n${answers}\n${stderr}")
  endif()
  message(STATUS "quendrix-lsp: the installed server answers initialize and shutdown")
endif()
