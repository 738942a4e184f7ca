// SPDX-License-Identifier: GPL-2.0-or-later
// What the benchmarks share: the sections every generated game source starts
// with, writing it to a temporary file, and reading it the way the player
// reads a source file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "database/database.h"

inline std::string str(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string str(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

inline const char* const DIRECTION_NAMES[10] = {"north", "south",     "east",      "west",      "up",
                                                "down",  "northeast", "northwest", "southeast", "southwest"};

// The sections that follow [System]: the ten directions; a text for every
// system message slot, then `own_sysmsgs` ("#N,text" lines that replace some
// of them); the variables score, turns and v3..v`variables`; and [Verbs] with
// one verb per direction, its first letter as a synonym.
inline void add_common_sections(std::vector<std::string>* lines, int variables,
                                std::initializer_list<const char*> own_sysmsgs = {}) {
    lines->push_back("[Directions]");
    for (int d = 1; d <= 10; ++d) lines->push_back(str("#%d,%s", d, DIRECTION_NAMES[d - 1]));
    lines->push_back("[Sysmsg]");
    for (int n = 1; n < SYSMSG_SLOTS; ++n) lines->push_back(str("#%d,System message %d.", n, n));
    lines->insert(lines->end(), own_sysmsgs.begin(), own_sysmsgs.end());
    lines->push_back("[Vars]");
    std::string vars = "score,turns";
    for (int v = 3; v <= variables; ++v) vars += str(",v%d", v);
    lines->push_back(vars);
    lines->push_back("[Verbs]");
    for (int d = 1; d <= 10; ++d)
        lines->push_back(str("#%d,%s,%c", d, DIRECTION_NAMES[d - 1], DIRECTION_NAMES[d - 1][0]));
}

// Writes the lines to `path`, each ending in a line feed; returns the bytes
// written. A benchmark without its input cannot go on, so a failure aborts.
inline long write_lines(const std::string& path, const std::vector<std::string>& lines) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) std::abort();
    long bytes = 0;
    for (const std::string& line : lines) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        bytes += long(line.size()) + 1;
    }
    std::fclose(file);
    return bytes;
}

// Removes a file or folder when the benchmark program ends.
inline void remove_at_exit(const std::string& path) {
    // Made before the handler is registered, so it is still there when the
    // handler runs.
    static std::vector<std::string> paths;
    static bool registered = false;
    paths.push_back(path);
    if (registered) return;
    registered = true;
    std::atexit([] {
        std::error_code ignored;
        for (const std::string& p : paths) std::filesystem::remove_all(p, ignored);
    });
}

// Diagnostics go to standard output; while it is redirected they cost what
// writing them costs, without flooding the benchmark's report.
struct quiet_stdout {
    int saved;
    quiet_stdout() {
        std::fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

// Reads the source file at `path` (`name` in diagnostics) into an emptied
// database: read_source's result (0 clean), or -9 when the pool or the file
// cannot be had.
inline int read_fresh_source(const std::string& path, const char* name) {
    if (!db.pool && !pool_allocate()) return -9;
    reset_database();
    std::memset(db.directions, 0, sizeof db.directions);
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -9;
    int result = read_source(file, name);
    std::fclose(file);
    return result;
}
