# The Windows package carries the man page as plain text (quendrix.txt), formatted by groff
# at build time: Windows has no man.
find_program(GROFF groff)
if(GROFF)
  set(QUENDRIX_MAN_TEXT ${CMAKE_BINARY_DIR}/quendrix.txt)
  add_custom_command(
    OUTPUT ${QUENDRIX_MAN_TEXT}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DPAGE=${CMAKE_SOURCE_DIR}/docs/quendrix.1
            -DTEXT=${QUENDRIX_MAN_TEXT} -P ${CMAKE_SOURCE_DIR}/cmake/render_man_page.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/quendrix.1 ${CMAKE_SOURCE_DIR}/cmake/render_man_page.cmake
    COMMENT "Formatting the man page as plain text"
    VERBATIM)
  add_custom_target(man_page_text ALL DEPENDS ${QUENDRIX_MAN_TEXT})
  install(FILES ${QUENDRIX_MAN_TEXT} DESTINATION ${QUENDRIX_DOC_DIR})
else()
  set(QUENDRIX_MAN_TEXT "")
  message(WARNING "groff not found: the Windows package will hold no plain-text manual "
                  "(quendrix.txt). Install groff (Debian and Ubuntu: apt-get install groff-base) "
                  "and configure again to include it.")
endif()
