// SPDX-License-Identifier: GPL-2.0-or-later
// The table of functions the SDL window module (libquv_sdl.so) hands to the
// platform. The program loads the module with dlopen only when it first needs
// a window or a desktop message box, so it never links SDL itself. Plain C
// types only: the two sides are built separately. Both sides take the screen
// size (SCREEN_WIDTH x SCREEN_HEIGHT) and the key codes (KEY_*) from
// platform.h, which holds nothing the module would have to link.
#pragma once

#include <cstdint>

#include "platform.h"

constexpr int QUV_WINDOW_ABI = 2;

// What window_pump reports besides keys.
constexpr int WINDOW_CLOSE_REQUESTED = 1;
constexpr int WINDOW_STATE_CHANGED = 2;  // full screen or the window's size changed

extern "C" {

struct quv_window_api {
    int abi;  // QUV_WINDOW_ABI
    // Opens the shown window, the screen size times `scale` (0 = the largest
    // that fits the desktop). Returns 0, or -1 with SDL's reason in `error`.
    int (*open)(const char* title_utf8, int scale, char* error, int error_size);
    void (*set_visible)(int visible);
    void (*set_title)(const char* title_utf8);
    void (*set_scale)(int scale);
    // Shows SCREEN_WIDTH x SCREEN_HEIGHT colour values (red + 256 * green +
    // 65536 * blue), row by row.
    void (*present)(const uint32_t* pixels);
    // Waits up to wait_ms (0 = not at all) for the first event, then handles
    // every pending one: key codes (KEY_*, or KEY_EXTENDED + a BIOS code) go
    // to `key`, typed text to `text` one
    // Unicode value at a time; repaints and full-screen toggles are done
    // inside. Returns WINDOW_CLOSE_REQUESTED and WINDOW_STATE_CHANGED, or 0.
    int (*pump)(int wait_ms, void (*key)(int code), void (*text)(uint32_t unicode));
    // A modal box; with yes_no it has Yes and No and returns 1 for Yes, else
    // an OK button. Returns -1 when no box could be shown.
    int (*message_box)(const char* caption_utf8, const char* text_utf8, int yes_no);
    // Full screen on (1) or off (0); nullptr where the front end has its own.
    void (*set_full_screen)(int on);
    // The whole scale of the window when not full screen, and whether it is
    // full screen; nullptr where there is nothing to remember.
    void (*state)(int* scale, int* full_screen);
};

// The module's one exported symbol.
const quv_window_api* quv_window_module();
}
