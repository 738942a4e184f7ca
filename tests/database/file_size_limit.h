// SPDX-License-Identifier: GPL-2.0-or-later
// Makes writes fail part way, as on a full disk: while a file_size_limit is
// in scope no file may grow past `bytes`, and a write past it fails (EFBIG)
// instead of ending the process with SIGXFSZ.
#pragma once

#include <sys/resource.h>

#include <csignal>

struct file_size_limit {
    rlimit saved{};
    void (*saved_handler)(int) = nullptr;
    explicit file_size_limit(rlim_t bytes) {
        saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, saved_handler);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;
};
