// Time for pauses. While a window is (or has been) open this is a monotonic
// millisecond clock; otherwise it is a virtual clock that only platform_idle
// moves, so headless runs and tests never sleep and time them exactly.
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

// With a window: shows what was drawn and keeps handling its events until `ms`
// have passed or a new key arrives (a key already queued does not cut it short,
// or a pause that ignores the keyboard would spin). Without one: moves the
// virtual clock on, or sleeps once the real clock is in use.
void platform_idle(int ms) {
    if (!real_time) {
        if (ms > 0) virtual_ms += uint32_t(ms);
        return;
    }
    if (!window_shown()) {
        platform_before_wait();  // terminal play: what was written shows during the pause
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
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
