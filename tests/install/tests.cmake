# SPDX-License-Identifier: GPL-2.0-or-later
# The installation's tests: shell scripts that install, validate and package
# the built program with the real tools. Each gets a scratch folder of its own.
# A sanitizer build is no build to package (its programs need the sanitizer
# run-time and name the source folder): the package test runs in the normal
# suite only. A clang build is one too, as the fuzz targets instrument the
# libraries every program is made of.
set(install_tests install manual desktop spdx)
if(NOT QUV_SANITIZE AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND install_tests package)
endif()
foreach(name IN LISTS install_tests)
  add_test(NAME install.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${name}_test.sh
      ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/install/${name}_scratch)
  set_tests_properties(install.${name} PROPERTIES TIMEOUT 120
    ENVIRONMENT "QUV_VERSION=${PROJECT_VERSION};QUV_INSTALL_MODULEDIR=${QUV_INSTALL_MODULEDIR}")
endforeach()
# lintian takes its time on a busy machine.
if(TEST install.package)
  set_tests_properties(install.package PROPERTIES TIMEOUT 600)
endif()
