# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: `cpack -G DEB` in the build folder writes
# quv_VERSION_ARCH.deb from the install rules, installed under /usr, then
# cmake/package_debian.cmake lays the staged files out as Debian's policy
# asks (the programs in /usr/games, the manual pages and the changelog
# gzip'd) before the package is made.
# Its dependencies are read from the installed programs by dpkg-shlibdeps:
# quv itself needs only the C and C++ run-time libraries and zlib (it plays
# headless and compiles without SDL2); libSDL2 comes in as the window module's
# own dependency, libpng as the picture tool's.
set(QUV_MAINTAINER "Q.U.V. developers <developers@quv.example.org>" CACHE STRING
  "The package's maintainer, as Debian writes it: Name <address>")

set(CPACK_PACKAGE_NAME quv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Q.U.V.")
set(CPACK_PACKAGE_CONTACT "${QUV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player and compiler for text adventures")
set(CPACK_PACKAGE_DESCRIPTION
  "Q.U.V. plays text adventures in an 800x600 window with a picture, a status\n"
  "line, a description and a conversation region, in a terminal or in a web\n"
  "browser, and compiles game sources into game files, reporting numbered\n"
  "errors and warnings. It comes with a demo game, a picture converter,\n"
  "manual pages and desktop integration.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUV_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private window module is no shared library others link: no shlibs file.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The game index draws its map with dot; without it the page has no map.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS graphviz)

# The package's changelog, in Debian's form, signed by the maintainer.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_QUV_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_debian.cmake)

include(CPack)
