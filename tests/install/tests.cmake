# The installation's tests: shell scripts that install, validate and package
# the built program with the real tools. Each gets a scratch folder of its own.
foreach(name install manual desktop package)
  add_test(NAME install.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${name}_test.sh
      ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/install/${name}_scratch)
  set_tests_properties(install.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QUV_VERSION=${PROJECT_VERSION}")
endforeach()
