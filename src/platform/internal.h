// What the platform's own files share among themselves; nothing outside
// src/platform includes this.
#pragma once

#include <cstdint>
#include <string>

#include "window_module.h"

// Counts changes to the screen surface, so the window uploads the
// framebuffer only when something was drawn.
uint64_t gfx_screen_version();

// The window module, loaded on first use; nullptr with the reason recorded
// when it cannot be loaded (every later call gives the same answer).
const quv_window_api* window_module();
// Whether message boxes go to the desktop (or the page) rather than to
// standard error.
bool desktop_message_boxes();
// Whether a window is open and shown.
bool window_shown();
// Shows what was drawn since the last time, then lets window events in for up
// to wait_ms (see quv_window_api::pump). Returns whether a key was queued.
bool window_pump(int wait_ms);

// How many more keys the queue takes before it drops the oldest.
int key_queue_room();
// The next key of the key script: 1 with *code set, 0 when it has ended.
int key_script_next(int* code);
// Whether playing in the terminal.
int platform_terminal();
// Terminal play: reads the next typed line into the key queue; ends the
// program with status 0 at the end of the input.
void terminal_wait_for_keys();
// Runs the `before` hook of platform_on_input, if any.
void platform_before_wait();
// Whether the real clock runs (a window was opened).
void clock_use_real_time();

// A CP437 text (nullptr = empty) as UTF-8, for everything that leaves the screen.
std::string utf8_from_cp437(const char* text);
