// Message boxes: a desktop box when the program was started from a desktop,
// otherwise one line on standard error where a terminal user will read it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "internal.h"
#include "platform.h"

// Headless runs never open a box: nobody is there to close it; terminal play
// keeps everything in the terminal.
void message_box(const char* caption, const char* text) {
    std::string c = utf8_from_cp437(caption);
    std::string t = utf8_from_cp437(text);
    std::fflush(stdout);
    if (!platform_headless() && !platform_terminal() && desktop_message_boxes()) {
        const quv_window_api* api = window_module();
        if (api && api->message_box(c.c_str(), t.c_str(), 0) >= 0) return;
    }
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

bool error_output_is_terminal() { return isatty(STDERR_FILENO) != 0; }
