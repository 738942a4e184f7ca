// SPDX-License-Identifier: GPL-2.0-or-later
// Paths: the running program's own folder, and the plain relative names that
// may be looked up inside a folder without ever leaving it.
#include <unistd.h>

#include <climits>
#include <string>

#include "database/strings.h"
#include "platform.h"

const char* platform_program_folder() {
    static std::string folder;
    if (folder.empty()) {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            folder = path;
            size_t start = file_name_start(folder);
            folder = start == 0 ? "." : start == 1 ? "/" : folder.substr(0, start - 1);
        } else {
            folder = ".";
        }
    }
    return folder.c_str();
}

int plain_relative_path(const char* path) {
    if (!path || !*path || *path == '/') return 0;
    const char* part = path;
    for (;;) {
        const char* end = part;
        while (*end && *end != '/') ++end;
        size_t length = size_t(end - part);
        if (length == 0 || (length == 1 && part[0] == '.') ||
            (length == 2 && part[0] == '.' && part[1] == '.'))
            return 0;
        if (!*end) return 1;
        part = end + 1;
    }
}
