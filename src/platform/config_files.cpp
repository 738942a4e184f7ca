// SPDX-License-Identifier: GPL-2.0-or-later
// The user's configuration folder, as the desktop's base-directory rules
// name it, and the small files the program keeps there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform.h"

// Only an absolute folder counts: a relative one would depend on where the
// program happens to be started.
static bool absolute(const char* path) { return path && path[0] == '/'; }

std::string platform_config_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) return config;
    const char* home = std::getenv("HOME");
    if (absolute(home)) return std::string(home) + "/.config";
    return "";
}

int platform_make_folders(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return record_failure("cannot create %s: %s", part.c_str(), std::strerror(errno));
    }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return record_failure("%s is not a folder", folder.c_str());
    return 0;
}

// Opened without waiting, so that a pipe or a device put in the file's place
// never holds the program up, and read only when it is a plain file.
int platform_read_small_file(const std::string& path, size_t limit, std::string* content) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > limit) {
        close(fd);
        return -2;
    }
    content->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || content->size() + size_t(n) > limit) {
            close(fd);
            return n == 0 ? 0 : -2;
        }
        content->append(buffer, size_t(n));
    }
}
