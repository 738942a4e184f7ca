# SPDX-License-Identifier: GPL-2.0-or-later
# The web player in a real browser (web_test.py, one CTest test per case so
# they run side by side). scripts/web.sh builds the player into QUV_WEB_DIR and
# installs axe-core; a missing player, browser, driver or axe-core fails these tests.
set(QUV_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "The web player's files, as scripts/web.sh builds them")
foreach(case Walkthrough SavedGames Messages Keyboard GameFromDisk ExportedFolder TextView Accessibility
             TwoTabs Phone Offline)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/web/${case})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME web.${case}
    COMMAND /usr/bin/python3 -W ignore ${CMAKE_CURRENT_LIST_DIR}/web_test.py ${case})
  set_tests_properties(web.${case} PROPERTIES TIMEOUT 300 ENVIRONMENT
    "QUV_BINARY=$<TARGET_FILE:quv>;QUV_WEB_DIR=${QUV_WEB_DIR};QUV_AXE=${CMAKE_BINARY_DIR}/web-tools/node_modules/axe-core/axe.min.js;QUV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUV_SCRATCH=${scratch}")
endforeach()
