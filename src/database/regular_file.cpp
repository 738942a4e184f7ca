// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a file for reading only when it is an ordinary file. A pipe, a
// device or a folder named where a game, a source or a saved game belongs
// could hold the program forever (a pipe nobody writes to, /dev/zero), so
// each counts as a file that cannot be opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "database.h"

// The open itself must not wait either: opening a pipe without a writer
// blocks unless it is done without blocking. Regular files ignore the flag,
// but it is cleared all the same before the descriptor is handed on.
int open_regular_file(const char* name) {
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info = {};
    int reason = 0;
    if (fstat(fd, &info) != 0) reason = errno;
    else if (S_ISDIR(info.st_mode)) reason = EISDIR;
    else if (!S_ISREG(info.st_mode)) reason = EINVAL;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) reason = errno;
    if (reason == 0) return fd;
    close(fd);
    errno = reason;
    return -1;
}

FILE* open_regular_stream(const char* name) {
    int fd = open_regular_file(name);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}
