// SPDX-License-Identifier: GPL-2.0-or-later
// How the platform reports a failure and how the program ends.
//
// A call that fails returns its failure status and leaves the reason here;
// the caller decides whether and how to print it. Ending the program from
// deep inside the platform (no keys ever again, no window, the window closed)
// goes through platform_exit, so the one hook the driver set finishes the run
// (the transcript) before the process is gone.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/strings.h"
#include "platform.h"

static std::string reason;
static exit_hook finishing = nullptr;

int record_failure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    reason = string_vprintf(format, arguments);
    va_end(arguments);
    return -1;
}

const char* failure_reason() { return reason.c_str(); }

void platform_set_exit_hook(exit_hook hook) { finishing = hook; }

void platform_exit(int status) {
    exit_hook hook = finishing;
    finishing = nullptr;  // a hook that ends up here again does not run twice
    if (hook) status = hook(status);
    std::fflush(stdout);
    std::exit(status);
}
