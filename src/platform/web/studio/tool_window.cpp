// SPDX-License-Identifier: GPL-2.0-or-later
// The studio's tool build of the program: it checks, indexes, tests and
// replays games in the studio page and never opens a window. It links this
// file instead of the page's window, so any attempt to open one fails with
// a reason, and messages go to standard error.
#include "../../internal.h"
#include "../../platform.h"

const quv_window_api* window_module() {
    record_failure("the studio's tool has no window");
    return nullptr;
}

bool desktop_message_boxes() { return false; }

// Nor a terminal to edit lines in.
const quv_line_editor_api* line_editor_module() { return nullptr; }
