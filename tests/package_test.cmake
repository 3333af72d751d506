# Makes the .tar.gz and the Debian package with CPack and checks that both hold the
# programs and the man pages.
#
#   cmake -DCPACK=<cpack> -DBUILD_DIR=<build> -DWORK_DIR=<scratch> [-DCONFIG=<cfg>]
#         -P package_test.cmake

file(REMOVE_RECURSE ${WORK_DIR})
set(config_args)
if(CONFIG)
  set(config_args -C ${CONFIG})
endif()
execute_process(COMMAND ${CPACK} -G "TGZ;DEB" --config ${BUILD_DIR}/CPackConfig.cmake
                        -B ${WORK_DIR} ${config_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}\n${log}")
endif()

file(GLOB archive ${WORK_DIR}/quendrix-*.tar.gz)
file(GLOB deb ${WORK_DIR}/quendrix_*.deb)
if(NOT archive OR NOT deb)
  message(FATAL_ERROR "missing package; cpack wrote:\n${log}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing)
foreach(member bin/quendrix bin/quendrix-dis bin/quendrix-lsp share/man/man1/quendrix.1
               share/man/man1/quendrix-dis.1 share/man/man1/quendrix-lsp.1)
  if(NOT listing MATCHES "/${member}\n")
    message(FATAL_ERROR "${archive} has no ${member}:\n${listing}")
  endif()
endforeach()

# A .deb is an ar archive; its data member holds the files under /usr.
find_program(DPKG_DEB dpkg-deb)
if(DPKG_DEB)
  execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE listing)
  foreach(member usr/bin/quendrix usr/bin/quendrix-dis usr/bin/quendrix-lsp
                 usr/share/man/man1/quendrix.1 usr/share/man/man1/quendrix-dis.1
                 usr/share/man/man1/quendrix-lsp.1)
    if(NOT listing MATCHES "\\./${member}\n")
      message(FATAL_ERROR "${deb} has no ${member}:\n${listing}")
    endif()
  endforeach()
  execute_process(COMMAND ${DPKG_DEB} --field ${deb} Package Maintainer OUTPUT_VARIABLE fields)
  message(STATUS "${deb}:\n${fields}")
endif()
