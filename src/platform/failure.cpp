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

#include "platform.h"

static std::string reason;
static exit_hook finishing = nullptr;

int record_failure(const char* format, ...) {
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    reason.assign(size_t(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(reason.data(), reason.size(), format, again);
    va_end(again);
    reason.pop_back();  // the terminator vsnprintf needed room for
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
