# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install BUILD` puts where (folders from install_layout.cmake):
#   bin/quv, bin/quvpic                     the player and the picture tool
#   lib/TRIPLET/quv/libquv_sdl.so           the window module, found from bin/quv
#                                           (lib/quv without a multiarch triplet)
#   lib/TRIPLET/quv/libquv_edit.so          the terminal's line editor module, likewise
#   share/quv/examples/                     the demo game, its pictures and walkthrough
#   share/quv/web/                          the web player, when scripts/web.sh built it
#   share/doc/quv/                          the README and the copyright file
#   share/man/man1/                         quv.1, quvpic.1 (from docs/man/*.1.in)
#   share/applications/, share/mime/packages/, share/icons/hicolor/
#                                           the desktop entry, file types and icons
#   share/metainfo/                         what software centres show (AppStream)
# Nothing installed refers back to the source or the build folder.

install(TARGETS quv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quv_sdl LIBRARY DESTINATION ${QUV_INSTALL_MODULEDIR})
install(TARGETS quv_edit LIBRARY DESTINATION ${QUV_INSTALL_MODULEDIR})
if(TARGET quvpic)
  install(TARGETS quvpic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES examples/demo.adv examples/demo.test examples/walkthrough.keys
  DESTINATION ${QUV_INSTALL_DATADIR}/examples)
install(DIRECTORY examples/pictures DESTINATION ${QUV_INSTALL_DATADIR}/examples
  FILES_MATCHING PATTERN "*.png")

# The web player, when scripts/web.sh has built it into the build folder
# (quv --export-web copies it from there).
install(DIRECTORY ${CMAKE_BINARY_DIR}/web/ DESTINATION ${QUV_INSTALL_DATADIR}/web OPTIONAL
  FILES_MATCHING PATTERN "index.html" PATTERN "player.*" PATTERN "quv.js" PATTERN "quv.wasm"
  PATTERN "store.js" PATTERN "text-view.js" PATTERN "sw.js" PATTERN "manifest.webmanifest"
  PATTERN "favicon.png" PATTERN "quv.svg" PATTERN "quv-256.png")
# The studio beside it (quv --export-studio copies both).
install(DIRECTORY ${CMAKE_BINARY_DIR}/web/studio/ DESTINATION ${QUV_INSTALL_DATADIR}/web/studio OPTIONAL)

# The project's address on the web: the package's homepage, and where the
# software centres' metainfo says the screenshots of docs/ are published.
set(QUV_HOMEPAGE "https://quv.example.org/" CACHE STRING
  "The project's web address, ending in /")

# The copyright file names every piece and its license, in Debian's
# machine-readable form.
install(FILES README.md cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual pages carry the project's version.
foreach(page quv.1 quvpic.1)
  configure_file(docs/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES desktop/quv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/quv.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(desktop/quv.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/org.example.quv.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/org.example.quv.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES desktop/icons/quv.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS QUV_ICON_SIZES)
  install(FILES desktop/icons/quv-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME quv.png)
endforeach()

# The PNG icons are renderings of the SVG, kept in the tree; redraw them after
# changing it with
#   cmake --build BUILD --target icons
find_program(QUV_RSVG_CONVERT rsvg-convert)
if(QUV_RSVG_CONVERT)
  set(icon_commands)
  foreach(size IN LISTS QUV_ICON_SIZES)
    list(APPEND icon_commands COMMAND ${QUV_RSVG_CONVERT} -w ${size} -h ${size}
      ${CMAKE_SOURCE_DIR}/desktop/icons/quv.svg -o ${CMAKE_SOURCE_DIR}/desktop/icons/quv-${size}.png)
  endforeach()
  add_custom_target(icons ${icon_commands}
    COMMENT "Rendering desktop/icons/quv.svg into its PNG sizes" VERBATIM)
endif()
