// SPDX-License-Identifier: GPL-2.0-or-later
// Files from the page's folder. A file the program reads that the browser's
// own file system does not hold (a game, its include files and pictures, a
// font) is fetched from the folder the page was loaded from just before it is
// opened, into FETCHED_FOLDER, and opened from there. The link step routes
// fopen, open and stat through the wrappers below (--wrap), so the program
// itself only ever sees ordinary files.
//
// Only plain relative names are fetched: no leading "/", no empty, "." or ".."
// part, so a name in a game can never reach outside the page's folder.
//
// The files of the folder the program plays in (saved games, screenshots)
// are the browser's: before one is read, the page reads it afresh from the
// browser's store, where another tab may have written it since.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "../platform.h"

extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
int __real_open(const char* path, int flags, ...);
int __real_stat(const char* path, struct stat* info);
}

static const char FETCHED_FOLDER[] = "/fetched/";

// Fetches `path` (relative to the page) into the file `into`: 1 when it was
// there, 0 when it was missing or could not be had (the page says which).
EM_JS(int, page_fetch_file, (const char* path, const char* into), {
    return Asyncify.handleSleep(function(wake) {
        quvPage.fetchFile(UTF8ToString(path), UTF8ToString(into), wake);
    });
});

// Brings the store's copy of `path` (a name in the playing folder) into the
// file system: 1 when the store had it.
EM_JS(int, page_read_stored, (const char* path), {
    return Asyncify.handleSleep(function(wake) { quvPage.readStored(UTF8ToString(path), wake); });
});

static void read_stored(const char* path) {
    if (path && plain_relative_path(path) && !std::strchr(path, '/')) page_read_stored(path);
}

static bool missing(const char* path) {
    struct stat info;
    return __real_stat(path, &info) != 0 && errno == ENOENT;
}

// The fetched copy of `path`, fetched now unless an earlier call did.
static bool fetched_copy(const char* path, std::string* copy) {
    if (!plain_relative_path(path)) return false;
    *copy = std::string(FETCHED_FOLDER) + path;
    struct stat info;
    if (__real_stat(copy->c_str(), &info) == 0) return true;
    return page_fetch_file(path, copy->c_str()) != 0;
}

extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
    std::string copy;
    bool reading = mode && mode[0] == 'r' && !std::strchr(mode, '+');
    if (reading) read_stored(path);
    if (reading && path && missing(path) && fetched_copy(path, &copy))
        return __real_fopen(copy.c_str(), mode);
    return __real_fopen(path, mode);
}

extern "C" int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    std::string copy;
    bool reading = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
    if (reading) read_stored(path);
    if (reading && path && missing(path) &&
        fetched_copy(path, &copy))
        return __real_open(copy.c_str(), flags, mode);
    return __real_open(path, flags, mode);
}

extern "C" int __wrap_stat(const char* path, struct stat* info) {
    read_stored(path);
    int result = __real_stat(path, info);
    std::string copy;
    if (result != 0 && errno == ENOENT && fetched_copy(path, &copy))
        return __real_stat(copy.c_str(), info);
    return result;
}
