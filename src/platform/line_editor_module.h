// SPDX-License-Identifier: GPL-2.0-or-later
// The table of functions the line editor module (libquv_edit.so) hands to the
// terminal front end. The module holds the line editing library, so that only
// terminal play with a terminal on standard input loads it; every other run
// starts without it. Plain C types only: the two sides are built separately.
#pragma once

constexpr int QUV_LINE_EDITOR_ABI = 1;

extern "C" {

struct quv_line_editor_api {
    int abi;  // QUV_LINE_EDITOR_ABI
    // Reads one line from the terminal on standard input with editing (Left,
    // Right, Home, End, Backspace, Delete) after `prompt`, with the `count`
    // lines of `history` (oldest first) on Up and Down; all text UTF-8. The
    // terminal is put back as it was before this returns. Returns the line
    // without its line end, kept by the module until the next call, or
    // nullptr at the end of the input or when a signal cut the reading short.
    const char* (*read_line)(const char* prompt, const char* const* history, int count);
};

// The module's one exported symbol.
const quv_line_editor_api* quv_line_editor_module();
}
