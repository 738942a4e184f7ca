// SPDX-License-Identifier: GPL-2.0-or-later
// What the platform's own files share among themselves; nothing outside
// src/platform includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "line_editor_module.h"
#include "window_module.h"

// ---------------------------------------------------------------- front ends

// One way of meeting the player: the window, the key script, the terminal or
// scripted lines. Each fills in the whole table; keys.cpp, clock.cpp,
// message_box.cpp and window.cpp call through it and never ask which one runs.
struct front_end {
    // Brings at least one key into the queue, waiting as long as that takes;
    // ends the program when no key can ever come.
    void (*wait_for_keys)();
    // Looks for keys without waiting (key_pressed).
    void (*poll)();
    // A whole typed line for the command line, as platform_read_line hands it
    // over; nullptr for the front ends that type key by key.
    void (*read_line)(const std::vector<std::string>& history, std::vector<int>* keys);
    // Lets up to `ms` milliseconds pass (platform_idle).
    void (*idle)(int ms);
    // Shows a message box (UTF-8); false when this front end shows none, and
    // the text goes to standard error instead.
    bool (*message_box)(const char* caption, const char* text);
    // The screen switched to graphics (true) or back to text mode: the window
    // opens, shows or hides. The framebuffer is drawn into either way.
    void (*show_screen)(bool graphics);
    // The window's caption changed (CP437).
    void (*set_title)(const char* title);
    // platform_acknowledge.
    void (*acknowledge)();
};

// The front end in use: the window's until another is picked.
const front_end& active_front_end();
void use_front_end(const front_end& chosen);
extern const front_end window_front_end;

// No key can ever come: says "quv: the key script ended" and ends the run
// with status 2.
[[noreturn]] void no_more_keys();
// Reads one character of standard input, as the warnings' wait does outside
// the terminal.
void acknowledge_with_one_character();

// ---------------------------------------------------------------- the window

// Counts changes to the screen surface, so the window uploads the
// framebuffer only when something was drawn.
uint64_t gfx_screen_version();

// The window module, loaded on first use; nullptr with the reason recorded
// when it cannot be loaded (every later call gives the same answer).
const quv_window_api* window_module();
// The line editor module, loaded on first use; nullptr with the reason
// recorded when it cannot be loaded (the web build has none).
const quv_line_editor_api* line_editor_module();
// Whether message boxes go to the desktop (or the page) rather than to
// standard error.
bool desktop_message_boxes();
// Whether a window is open and shown.
bool window_shown();
// Shows what was drawn since the last time, then lets window events in for up
// to wait_ms (see quv_window_api::pump). Returns whether a key was queued.
bool window_pump(int wait_ms);

// ---------------------------------------------------------------- keys and time

// How many more keys the queue takes before it drops the oldest.
int key_queue_room();
// The next key of the key script: 1 with *code set, 0 when it has ended.
int key_script_next(int* code);
// Whether the real clock runs (a window was opened, or terminal play).
void clock_use_real_time();
// Lets `ms` pass on the clock that runs: the virtual clock moves on, the real
// one is slept through.
void clock_pass(int ms);

