# Starts or ends the Wine session of the tests. The start runs a wineserver that outlives
# each program by a minute, apart from ctest's output pipes (a server started by a test
# holds that test's pipes, and ctest waits for it to exit), then makes the prefix once,
# without a display or standard input. The end stops the server and the prefix's programs.
#
#   cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DLOG=<file> -DACTION=start|end
#         -P wine_session.cmake
# WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES come from the environment.

if(ACTION STREQUAL "start")
  execute_process(COMMAND ${WINESERVER} --persistent=60
                  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
  execute_process(COMMAND ${WINE} wineboot --init
                  INPUT_FILE /dev/null OUTPUT_FILE ${LOG} ERROR_FILE ${LOG}.errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(READ ${LOG}.errors errors)
    message(FATAL_ERROR "wineboot failed (${status}):\n${errors}")
  endif()
else()
  execute_process(COMMAND ${WINESERVER} --kill
                  INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
endif()
