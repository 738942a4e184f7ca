// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a file whole: a fresh temporary file beside the target, synced to
// the disk and then renamed over it, so that the target is the old file or
// the new one, whole, even after a power cut. The new file has the old
// one's permissions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "database.h"

namespace {

constexpr int TEMPORARY_ATTEMPTS = 100;

// Creates "TARGET.tmpN" for the first N whose name is free. O_EXCL makes the
// creation fail on any name that exists, a symbolic link included, so the
// file we write is always one we just created. -1 when the folder does not
// let us create one (errno says why).
int create_temporary(const char* target, std::string* temporary) {
    for (int attempt = 0; attempt < TEMPORARY_ATTEMPTS; ++attempt) {
        *temporary = std::string(target) + ".tmp" + std::to_string(attempt);
        int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_all(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            if (done == 0) errno = EIO;
            return false;
        }
        data += done;
        size -= size_t(done);
    }
    return true;
}

// The whole content in a fresh temporary file beside `target`, synced and
// closed. False (errno saying why, nothing left behind) when it could not be.
bool write_temporary(const char* target, const void* data, size_t size, std::string* temporary) {
    int fd = create_temporary(target, temporary);
    if (fd < 0) return false;
    // The file replaced keeps its permissions (a save made private stays
    // private); a new one gets the usual ones, 0666 less the umask. A link
    // at the target is replaced, not followed, so its mode says nothing.
    struct stat old = {};
    bool kept = lstat(target, &old) != 0 || !S_ISREG(old.st_mode) || fchmod(fd, old.st_mode & 0777) == 0;
    bool written = kept && write_all(fd, static_cast<const unsigned char*>(data), size) && fdatasync(fd) == 0;
    int saved_errno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        saved_errno = errno;
    }
    if (!written) {
        unlink(temporary->c_str());
        errno = saved_errno;
    }
    return written;
}

}  // namespace

// Expects the whole content. 0 when target now holds exactly these bytes;
// -1 with errno saying why otherwise, target as it was and no temporary
// file left behind.
int write_whole_file(const char* target, const void* data, size_t size) {
    std::string temporary;
    if (!write_temporary(target, data, size, &temporary)) return -1;
    if (std::rename(temporary.c_str(), target) == 0) return 0;
    int saved_errno = errno;
    unlink(temporary.c_str());
    errno = saved_errno;
    return -1;
}

// Where the folder has no hard links, an existing file is looked for and
// the temporary renamed: a file made in between those two steps is replaced.
int write_new_whole_file(const char* target, const void* data, size_t size) {
    std::string temporary;
    if (!write_temporary(target, data, size, &temporary)) return -1;
    int status = 0;
    if (link(temporary.c_str(), target) != 0) {
        if (errno == EEXIST)
            status = 1;
        else if (errno != EPERM && errno != EOPNOTSUPP)
            status = -1;
        else if (access(target, F_OK) == 0)
            status = 1;
        else if (std::rename(temporary.c_str(), target) == 0)
            return 0;
        else
            status = -1;
    }
    int saved_errno = errno;
    unlink(temporary.c_str());
    errno = saved_errno;
    return status;
}
