// SPDX-License-Identifier: GPL-2.0-or-later
// Time for pauses. While a window is (or has been) open, and in terminal play,
// this is a monotonic millisecond clock; otherwise it is a virtual clock that
// only platform_idle moves, so headless runs and tests never sleep and time
// them exactly.
#include <chrono>
#include <thread>

#include "internal.h"
#include "platform.h"

static bool real_time = false;
static uint32_t virtual_ms = 0;
static std::chrono::steady_clock::time_point real_start;

// Switches to the real clock, carrying on from the virtual time so the clock
// never runs backwards.
void clock_use_real_time() {
    if (real_time) return;
    real_start = std::chrono::steady_clock::now() - std::chrono::milliseconds(virtual_ms);
    real_time = true;
}

uint32_t clock_ms() {
    if (!real_time) return virtual_ms;
    auto elapsed = std::chrono::steady_clock::now() - real_start;
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void clock_pass(int ms) {
    if (ms <= 0) return;
    if (real_time) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else virtual_ms += uint32_t(ms);
}

void platform_idle(int ms) { active_front_end().idle(ms); }
