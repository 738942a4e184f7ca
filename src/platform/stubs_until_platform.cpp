// Minimal stand-ins so the program links while the real platform pieces
// (font, keys, clock, window, message boxes) are written. Replace wholesale.
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform.h"

static unsigned char blank_glyphs[256 * 14];
static const gfx_font blank_font{8, 14, blank_glyphs};
const gfx_font* gfx_default_font() { return &blank_font; }

int gfx_set_mode(int) { return 0; }
void gfx_set_window_title(const char*) {}

static std::deque<int> queue;
// Never waits: with an empty queue it ends the program with status 2, so callers that must go on
// check key_pressed first.
int key_read() {
    if (queue.empty()) {
        std::fprintf(stderr, "quv: the key script ended\n");
        std::exit(2);
    }
    int k = queue.front();
    queue.pop_front();
    return k;
}
int key_pressed() { return !queue.empty(); }
void key_push(int code) {
    // A 129th key pushes out the oldest unread one, so the queue holds at most 128 and keeps the
    // newest.
    if (queue.size() >= 128) queue.pop_front();
    queue.push_back(code);
}

static uint32_t virtual_ms = 0;
uint32_t clock_ms() { return virtual_ms; }
// Only this call moves the clock, so a loop on clock_ms must idle to finish; zero or negative ms
// adds nothing, as -5 would otherwise turn time back.
void platform_idle(int ms) { virtual_ms += uint32_t(ms > 0 ? ms : 0); }

void message_box(const char* caption, const char* text) { std::fprintf(stderr, "%s: %s\n", caption, text); }
int platform_set_key_script(const char*) { return -1; }
int platform_headless() { return 0; }
void platform_set_scale(int) {}
int platform_load_font(const char*) { return -1; }
