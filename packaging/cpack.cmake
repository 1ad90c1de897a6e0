# The Debian package: `make package` at the top, or in a build directory configured with
# -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games: `cpack -G DEB`.
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvel")
set(CPACK_PACKAGE_CONTACT "Korvel developers <korvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade game: steer a serpent through ten levels")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Korvel is a small arcade game. You steer a serpent around a walled playfield;\n"
    "each food it eats makes it longer and scores points, and every hundred points\n"
    "the game goes on to the next of ten levels, each with its own walls. A title\n"
    "menu, a get-ready intro, title music and sound cues, and a game-over dialog.\n"
    "The game's labels are in Chinese; the manual page explains them in English.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/package_folder_modes.cmake)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVEL_WEB_PAGE}")
# The libraries from the program itself (dpkg-shlibdeps); the CJK sans its text resolves to
# ("黑体"); xdg-open for the author's web page. The serif for the banner's "宋体" (21 MB) is
# recommended: without it the banner is drawn in the sans, as the labels are.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-noto-cjk, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming")

# Debian's documentation files: compressed, without time stamps, so the same sources give the
# same package.
set(KORVEL_PACKAGE_DOCS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/changelog VERBATIM)
add_custom_target(korvel_package_docs ALL DEPENDS ${KORVEL_PACKAGE_DOCS})
install(FILES ${KORVEL_PACKAGE_DOCS} ${CMAKE_CURRENT_SOURCE_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvel)

include(CPack)
