# Formats a man page as plain text with Windows line ends: no bold or underline by
# overstriking, no escape sequences, no hyphenation (so that every word can be searched for).
#
#   cmake -DGROFF=<groff> -DPAGE=<page.1> -DTEXT=<page.txt> -P render_man_page.cmake

execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou -rHY=0 ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff failed on ${PAGE} (status ${status}):\n${errors}")
endif()
string(ASCII 8 backspace)
string(ASCII 27 escape)
if(text MATCHES "[${backspace}${escape}]")
  message(FATAL_ERROR "the text of ${PAGE} still holds overstrike or escape sequences")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
