// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes: the front end's own box where it has one (a desktop box
// when the program was started from a desktop, the page's dialog), otherwise
// one line on standard error where a terminal user will read it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../database/code_page.h"
#include "internal.h"
#include "platform.h"

void message_box(const char* caption, const char* text) {
    std::string c = utf8_from_cp437(caption, LAYOUT_KEPT);
    std::string t = utf8_from_cp437(text, LAYOUT_KEPT);
    std::fflush(stdout);
    if (active_front_end().message_box(c.c_str(), t.c_str())) return;
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

bool error_output_is_terminal() { return isatty(STDERR_FILENO) != 0; }
