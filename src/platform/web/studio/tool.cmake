# SPDX-License-Identifier: GPL-2.0-or-later
# The studio's tool: the whole program once more, as a module the studio page
# starts afresh for every check, index, test run and replay. It never waits
# for the page (no Asyncify), opens no window and runs in a worker.
# Unlike the player it has the authors' tools (the index, the walkthrough
# runner, the web export) and none of the page's own files.
file(GLOB QUV_TOOL_SOURCES CONFIGURE_DEPENDS
  ${QUV_SRC}/database/*.cpp ${QUV_SRC}/compiler/*.cpp ${QUV_SRC}/checker/*.cpp ${QUV_SRC}/decompiler/*.cpp
  ${QUV_SRC}/index/*.cpp ${QUV_SRC}/walkthrough/*.cpp ${QUV_SRC}/engine/*.cpp ${QUV_SRC}/pictures/*.cpp
  ${QUV_SRC}/screen/*.cpp ${QUV_SRC}/driver/*.cpp ${QUV_SRC}/platform/*.cpp)
list(REMOVE_ITEM QUV_TOOL_SOURCES ${QUV_SRC}/platform/window_loader.cpp ${QUV_SRC}/index/run_filter.cpp)
add_executable(quv_tool ${QUV_TOOL_SOURCES} ${QUV_BUILTIN_FONT}
  ${CMAKE_CURRENT_LIST_DIR}/tool_window.cpp ${CMAKE_CURRENT_LIST_DIR}/tool_filter.cpp)
target_include_directories(quv_tool PRIVATE ${QUV_SRC})
target_compile_options(quv_tool PRIVATE -Wall -Wextra)
target_compile_definitions(quv_tool PRIVATE QUV_VERSION="${QUV_VERSION}" QUV_RELEASE="${QUV_RELEASE}")
target_link_libraries(quv_tool PRIVATE quv_web_zlib)
target_link_options(quv_tool PRIVATE
  -sMODULARIZE -sEXPORT_NAME=createQuvTool -sENVIRONMENT=web,worker -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -sFORCE_FILESYSTEM
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV,callMain] -sEXPORTED_FUNCTIONS=[_main])
set_target_properties(quv_tool PROPERTIES OUTPUT_NAME quv-tool RUNTIME_OUTPUT_DIRECTORY ${QUV_WEB_OUTPUT}/studio)
