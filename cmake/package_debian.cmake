# SPDX-License-Identifier: GPL-2.0-or-later
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# package, before the package is made from them: what Debian's policy asks
# beyond the plain installation.
#   /usr/bin/*            -> /usr/games/*     (the package's section is games)
#   man pages             -> gzip -9n'd
#   the changelog         -> /usr/share/doc/quv/changelog.gz, gzip -9n'd
# The window module and the shared files stay where they are: quv finds them
# by the same relative paths from /usr/games as from /usr/bin.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "package_debian.cmake: no ${usr}/bin to move to games")
endif()

file(MAKE_DIRECTORY "${usr}/games")
file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${usr}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${usr}/bin")

function(gzip_n file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package_debian.cmake: gzip failed on ${file}")
  endif()
endfunction()

file(GLOB pages "${usr}/share/man/man*/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    gzip_n("${page}")
  endif()
endforeach()

file(COPY_FILE "${CPACK_QUV_CHANGELOG}" "${usr}/share/doc/quv/changelog")
gzip_n("${usr}/share/doc/quv/changelog")
