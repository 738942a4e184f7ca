// SPDX-License-Identifier: GPL-2.0-or-later
// --open=FILE, the way a desktop starts the program on a game file: the
// program changes into the file's folder, so that its pictures, include files
// and saved games are found and written beside it, and plays the game the
// file names.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "database/database.h"
#include "driver.h"
#include "platform/platform.h"

namespace {

// The position of the last "." of the file name, or npos when it has none.
size_t extension_start(const std::string& file) {
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot < file_name_start(file) ? std::string::npos : dot;
}

}  // namespace

// A game file's name without its folder and without its last extension, so
// that "my.castle.quv" is the game "my.castle".
std::string game_name_of_file(const std::string& file) {
    size_t start = file_name_start(file);
    size_t dot = extension_start(file);
    return file.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

// The run mode a file's extension asks for: a ".quv" file is played as the
// compiled game even when a source file lies beside it, a ".adv" file as the
// source; any other name leaves the mode as it is.
int run_mode_for_file(const std::string& file, int mode) {
    if (mode != RUN_AUTOMATIC) return mode;
    size_t dot = extension_start(file);
    if (dot == std::string::npos) return mode;
    std::string extension = file.substr(dot);
    if (compare_nocase(extension.c_str(), ".quv") == 0) return RUN_COMPILED_ONLY;
    if (compare_nocase(extension.c_str(), ".adv") == 0) return RUN_SOURCE_ONLY;
    return mode;
}

// Changes into the folder of `file` ("/" for a file at the root; nothing to
// do for a bare name). 0, or the exit status 2 after a message box.
int enter_folder_of_file(const std::string& file) {
    size_t start = file_name_start(file);
    if (start == 0) return 0;
    std::string folder = start == 1 ? "/" : file.substr(0, start - 1);
    if (chdir(folder.c_str()) == 0) return 0;
    return record_failure("Cannot open folder %s: %s!", folder.c_str(), std::strerror(errno));
}
