// SPDX-License-Identifier: GPL-2.0-or-later
// Where a picture file is found, and a picture file read whole for a copy,
// its size checked before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "../database/database.h"
#include "pictures.h"

namespace {

constexpr int PATH_LIMIT = 127;

// The folder of the game's file ("" for the working folder, else ending in "/").
std::string picture_folder;

}  // namespace

void set_picture_folder(const char* folder) { picture_folder = folder ? folder : ""; }

// ImagePath, "/" and the name (the name alone without ImagePath), cut to
// PATH_LIMIT characters. When that is no file in the working folder and is
// not absolute, the same path in the game's folder, where there is one.
void picture_path(const char* file_name, char path[PATH_LIMIT + 1]) {
    if (db.ImagePath[0])
        std::snprintf(path, PATH_LIMIT + 1, "%s/%s", db.ImagePath, file_name);
    else
        std::snprintf(path, PATH_LIMIT + 1, "%s", file_name);
    if (picture_folder.empty() || path[0] == '/') return;
    struct stat info;
    if (stat(path, &info) == 0) return;
    std::string beside = picture_folder + path;
    if (stat(beside.c_str(), &info) == 0) std::snprintf(path, PATH_LIMIT + 1, "%s", beside.c_str());
}

bool read_picture_file(const std::string& path, std::string* bytes, std::string* problem) {
    int fd = open_regular_file(path.c_str());
    if (fd < 0) {
        *problem = errno == EACCES ? "cannot be read" : "not found at " + path;
        return false;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0 || size_t(info.st_size) > PICTURE_FILE_LIMIT) {
        close(fd);
        *problem = "far too large for a picture";
        return false;
    }
    bytes->resize(size_t(info.st_size));
    size_t got = 0;
    bool failed = false;
    while (got < bytes->size()) {
        ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        failed = n < 0;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    bytes->resize(got);
    if (failed) *problem = "cannot be read";
    else if (bytes->size() < 24 || std::memcmp(bytes->data(), PNG_SIGNATURE, 8) != 0) *problem = "not a PNG file";
    return problem->empty();
}
