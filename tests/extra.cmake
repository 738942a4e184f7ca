# SPDX-License-Identifier: GPL-2.0-or-later
# The window tests: a helper program beside quv (it finds the SDL module there
# like quv does) and a test program that drives it under Xvfb.
add_executable(quv_window_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/programs/window_probe.cpp)
target_link_libraries(quv_window_probe PRIVATE quv_platform)
set_target_properties(quv_window_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_executable(quv_tests_window ${CMAKE_CURRENT_SOURCE_DIR}/platform/programs/window_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/programs/window_settings_test.cpp)
target_link_libraries(quv_tests_window PRIVATE GTest::gtest_main)
# platform.h for the key codes only; the test links none of the program.
target_include_directories(quv_tests_window PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(quv_tests_window PRIVATE
  QUV_BINARY="$<TARGET_FILE:quv>"
  QUV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  QUV_SCRATCH="${CMAKE_CURRENT_BINARY_DIR}/platform/window_scratch"
  QUV_MODULE_DIR_FROM_PROGRAM="${QUV_MODULE_DIR_FROM_PROGRAM}")
add_dependencies(quv_tests_window quv quv_window_probe quv_sdl)
# Each test runs an X server of its own beside the program it drives (and
# software OpenGL drawing for it): two processors' worth, for CTest to count.
# Its waits end as soon as what they wait for holds, each after at most a
# minute: the time-out leaves room for several of those on a busy machine.
gtest_discover_tests(quv_tests_window DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES TIMEOUT 300 PROCESSORS 2)
