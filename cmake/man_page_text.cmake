# The Windows package carries the man pages as plain text (quendrix.txt, quendrix-dis.txt, quendrix-lsp.txt),
# formatted by groff at build time: Windows has no man.
find_program(GROFF groff)
if(GROFF)
  set(QUENDRIX_MAN_TEXT ${CMAKE_BINARY_DIR}/quendrix.txt)
  set(QUENDRIX_DIS_MAN_TEXT ${CMAKE_BINARY_DIR}/quendrix-dis.txt)
  set(QUENDRIX_LSP_MAN_TEXT ${CMAKE_BINARY_DIR}/quendrix-lsp.txt)
  foreach(page quendrix quendrix-dis quendrix-lsp)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${page}.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DPAGE=${CMAKE_SOURCE_DIR}/docs/${page}.1
              -DTEXT=${CMAKE_BINARY_DIR}/${page}.txt -P ${CMAKE_SOURCE_DIR}/cmake/render_man_page.cmake
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/render_man_page.cmake
      COMMENT "Formatting the man page ${page}(1) as plain text"
      VERBATIM)
  endforeach()
  add_custom_target(man_page_text ALL
                    DEPENDS ${QUENDRIX_MAN_TEXT} ${QUENDRIX_DIS_MAN_TEXT} ${QUENDRIX_LSP_MAN_TEXT})
  install(FILES ${QUENDRIX_MAN_TEXT} ${QUENDRIX_DIS_MAN_TEXT} ${QUENDRIX_LSP_MAN_TEXT}
          DESTINATION ${QUENDRIX_DOC_DIR})
else()
  set(QUENDRIX_MAN_TEXT "")
  set(QUENDRIX_DIS_MAN_TEXT "")
  set(QUENDRIX_LSP_MAN_TEXT "")
  message(WARNING "groff not found: the Windows package will hold no plain-text manuals "
                  "(quendrix.txt, quendrix-dis.txt, quendrix-lsp.txt). Install groff (Debian and Ubuntu: apt-get "
                  "install groff-base) and configure again to include them.")
endif()
