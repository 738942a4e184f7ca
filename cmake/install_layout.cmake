# SPDX-License-Identifier: GPL-2.0-or-later
# Where an installation puts things, below the prefix (/usr/local unless
# CMAKE_INSTALL_PREFIX says otherwise; DESTDIR is honoured). Read before the
# sources, because the program is told where its window module lives.
include(GNUInstallDirs)

# The window module is a private shared object: on a multiarch system
# (Debian) it goes where such objects of one architecture go,
# lib/TRIPLET/quv, else lib/quv.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(module_default "lib/${CMAKE_LIBRARY_ARCHITECTURE}/quv")
else()
  set(module_default "lib/quv")
endif()
# A build folder configured before kept lib/quv, the earlier default, in its
# cache (told by that entry's old description): it moves to the new default.
get_property(module_doc CACHE QUV_INSTALL_MODULEDIR PROPERTY HELPSTRING)
if(module_doc STREQUAL "Folder of the window module, below the prefix (private to quv)"
   AND QUV_INSTALL_MODULEDIR STREQUAL "lib/quv")
  unset(QUV_INSTALL_MODULEDIR CACHE)
endif()
set(QUV_INSTALL_MODULEDIR "${module_default}" CACHE STRING
  "Folder of the window module below the prefix, private to quv")
set(QUV_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/quv" CACHE STRING
  "Folder of the demo game and other shared files, below the prefix")

# quv finds its module by this path from its own folder, so the whole
# installation can move to another prefix and still work.
set(module_dir "${QUV_INSTALL_MODULEDIR}")
if(NOT IS_ABSOLUTE "${module_dir}")
  set(module_dir "${CMAKE_INSTALL_PREFIX}/${module_dir}")
endif()
file(RELATIVE_PATH QUV_MODULE_DIR_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${module_dir}")

# The sizes of the icon's PNG renderings in desktop/icons (quv-SIZE.png).
set(QUV_ICON_SIZES 16 24 32 48 64 128 256)

# quv --export-web copies the installed web player from this path from its
# own folder.
set(web_dir "${QUV_INSTALL_DATADIR}/web")
if(NOT IS_ABSOLUTE "${web_dir}")
  set(web_dir "${CMAKE_INSTALL_PREFIX}/${web_dir}")
endif()
file(RELATIVE_PATH QUV_WEB_DIR_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${web_dir}")
