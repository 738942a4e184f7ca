// SPDX-License-Identifier: GPL-2.0-or-later
// The window: opened on the first switch to graphics, shown and hidden with
// the mode, and fed from the framebuffer whenever the program waits. The SDL
// side lives in a module loaded on demand (see window_module.h).
#include <cstdio>
#include <string>

#include "../database/code_page.h"
#include "internal.h"
#include "platform.h"

static bool window_open = false;
static bool shown = false;
static int window_scale = 0;
static int full_screen_wanted = 0;
// Who hears of the player's changes to the window, and what was last said.
static void (*window_changed)(int scale, int full_screen) = nullptr;
static int told_scale = 0, told_full_screen = -1;
static std::string window_title = "Q.U.V.";
static uint64_t presented_version = 0;
static bool presented_once = false;
static int keys_arrived = 0;

[[noreturn]] static void cannot_start(const char* reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "GrSetMode: %s\n", reason);
    platform_exit(1);
}

// Asks the window how it is; tells `window_changed` when that differs from
// what it last heard, unless `tell` is false (the window as it opened).
static void note_state(const quv_window_api* api, bool tell) {
    if (!api->state) return;
    int scale = 0, full_screen = 0;
    api->state(&scale, &full_screen);
    if (scale == told_scale && full_screen == told_full_screen) return;
    told_scale = scale;
    told_full_screen = full_screen;
    if (tell && window_changed) window_changed(scale, full_screen);
}

// Opens the window the first time graphics is asked for; ends the program
// with the reason when there is no display or no module.
static void open_window() {
    const quv_window_api* api = window_module();
    if (!api) cannot_start(failure_reason());
    char error[512] = "";
    if (api->open(utf8_from_cp437(window_title.c_str(), LAYOUT_KEPT).c_str(), window_scale, error, sizeof error) != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "GrSetMode: %s\n", error);
        std::fprintf(stderr, "quv: no display; use --terminal to play in this terminal\n");
        platform_exit(1);
    }
    window_open = true;
    if (full_screen_wanted && api->set_full_screen) api->set_full_screen(1);
    note_state(api, false);
    clock_use_real_time();
}

// The framebuffer is drawn into whatever the front end; only the window's
// shows it.
int gfx_set_mode(int mode) {
    bool graphics = mode == GFX_GRAPHICS_MODE;
    if (graphics) {
        gfx_set_context(nullptr);
        gfx_clear_screen(0);
    }
    active_front_end().show_screen(graphics);
    return 0;
}

void gfx_set_window_title(const char* title) {
    window_title = title ? title : "";
    active_front_end().set_title(window_title.c_str());
}

void platform_set_scale(int scale) {
    window_scale = scale > 0 ? scale : 0;
    if (window_open) window_module()->set_scale(window_scale);
}

void platform_set_full_screen(int on) {
    full_screen_wanted = on ? 1 : 0;
    if (window_open && window_module()->set_full_screen) window_module()->set_full_screen(full_screen_wanted);
}

void platform_on_window_change(void (*changed)(int scale, int full_screen)) { window_changed = changed; }

bool window_shown() { return shown; }

static void on_key(int code) {
    key_push(code);
    ++keys_arrived;
}

// Typed text arrives as Unicode; characters the screen font lacks are dropped.
static void on_text(uint32_t unicode) {
    int code = cp437_of_unicode(unicode);
    if (code >= 32) on_key(typed_character_key(code));
}

// The window's close button: the program is in the middle of something, so ask.
static void confirm_abort(const quv_window_api* api) {
    int answer = api->message_box("Abort", "This will abort the program\nare you sure?", 1);
    if (answer != 0) platform_exit(1);  // Yes, or no box could ask: the close request stands
}

bool window_pump(int wait_ms) {
    if (!shown) return false;
    const quv_window_api* api = window_module();
    uint64_t version = gfx_screen_version();
    if (!presented_once || version != presented_version) {
        api->present(gfx_screen_pixels());
        presented_version = version;
        presented_once = true;
    }
    keys_arrived = 0;
    int events = api->pump(wait_ms, on_key, on_text);
    if (events & WINDOW_STATE_CHANGED) note_state(api, true);
    if (events & WINDOW_CLOSE_REQUESTED) confirm_abort(api);
    return keys_arrived > 0;
}

// ---------------------------------------------------------------- the window as front end

static void show_window(bool graphics) {
    if (!graphics) {
        if (window_open && shown) window_module()->set_visible(0);
        shown = false;
        return;
    }
    if (!window_open) open_window();
    else if (!shown) window_module()->set_visible(1);
    shown = true;
    presented_once = false;
    window_pump(0);
}

static void retitle_window(const char*) {
    if (window_open) window_module()->set_title(utf8_from_cp437(window_title.c_str(), LAYOUT_KEPT).c_str());
}

// Without a shown window no key can come.
static void wait_for_window_keys() {
    if (!window_shown()) no_more_keys();
    window_pump(500);
}

static void poll_window() { window_pump(0); }

// Shows what was drawn and keeps handling the window's events until `ms` have
// passed or a new key arrives (a key already queued does not cut it short, or
// a pause that ignores the keyboard would spin). Without a shown window the
// time simply passes.
static void idle_in_window(int ms) {
    if (!window_shown()) {
        clock_pass(ms);
        return;
    }
    uint32_t start = clock_ms();
    if (window_pump(0)) return;
    for (;;) {
        int left = ms - int(clock_ms() - start);
        if (left <= 0) return;
        if (window_pump(left)) return;
    }
}

// A desktop box when started from a desktop (or the page's dialog).
static bool window_message_box(const char* caption, const char* text) {
    if (!desktop_message_boxes()) return false;
    const quv_window_api* api = window_module();
    return api && api->message_box(caption, text, 0) >= 0;
}

const front_end window_front_end = {
    wait_for_window_keys, poll_window, nullptr, idle_in_window, window_message_box,
    show_window, retitle_window, acknowledge_with_one_character,
};
