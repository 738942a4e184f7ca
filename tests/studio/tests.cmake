# SPDX-License-Identifier: GPL-2.0-or-later
# The studio in a real browser (studio_test.py, one CTest test per case so
# they run side by side). scripts/web.sh builds the studio into
# QUV_WEB_DIR/studio; a missing build, browser or driver fails these tests.
foreach(case Editing Playing Publishing Access)
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/studio/${case})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME studio.${case}
    COMMAND /usr/bin/python3 -W ignore ${CMAKE_CURRENT_LIST_DIR}/studio_test.py ${case})
  set_tests_properties(studio.${case} PROPERTIES TIMEOUT 300 ENVIRONMENT
    "QUV_BINARY=$<TARGET_FILE:quv>;QUV_WEB_DIR=${QUV_WEB_DIR};QUV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUV_SCRATCH=${scratch}")
endforeach()
