// SPDX-License-Identifier: GPL-2.0-or-later
// The page as the program's window: the canvas shows the framebuffer, the
// page's keyboard events become key codes, message boxes are dialogs in the
// page, and every wait gives the page its turn. The page's side of each call
// is the object quvPage of page/player.js; the calls that wait return through
// Asyncify, which unwinds the program's stack into the page's event loop and
// rewinds it when the page calls back. The page's text view hears the story
// as text, line by line, from the transcript (see text_observer.h).
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../internal.h"
#include "../text_observer.h"

// One input of the page: a key code, or PAGE_TEXT plus a typed Unicode value.
constexpr int PAGE_TEXT = 0x1000000;

EM_JS(int, page_open, (const char* title), { return quvPage.open(UTF8ToString(title)); });
EM_JS(void, page_set_visible, (int visible), { quvPage.setVisible(visible); });
EM_JS(void, page_set_title, (const char* title), { quvPage.setTitle(UTF8ToString(title)); });
// The page draws the 800x600 colour values at `pixels` when it next waits
// (memory may move before then, so it gets the address, not a view).
EM_JS(void, page_present, (const uint32_t* pixels), { quvPage.present(pixels); });
// Returns once an input is waiting or `ms` have passed.
EM_JS(int, page_wait_for_input, (int ms), {
    return Asyncify.handleSleep(function(wake) { quvPage.waitForInput(ms, wake); });
});
// The oldest input not yet taken, or 0.
EM_JS(int, page_next_input, (), { return quvPage.nextInput(); });
EM_JS(int, page_message_box, (const char* caption, const char* text, int yes_no), {
    return Asyncify.handleSleep(function(wake) {
        quvPage.messageBox(UTF8ToString(caption), UTF8ToString(text), yes_no, wake);
    });
});

EM_JS(void, page_text, (int kind, const char* utf8), { quvPage.text(kind, UTF8ToString(utf8)); });
// Draws the frame at `pixels` now: the program is ending.
EM_JS(void, page_last_frame, (const uint32_t* pixels), { quvPage.lastFrame(pixels); });

// The bottom line changes with every key typed; the page needs it only when
// the program waits for one, so it is kept here and told then.
static std::string pending_text;
static bool pending_told = true;

static void hear_text(int kind, const char* utf8) {
    if (kind != TEXT_PENDING) {
        page_text(kind, utf8);
        return;
    }
    if (pending_text == utf8) return;
    pending_text = utf8;
    pending_told = false;
}

static void tell_pending() {
    if (pending_told) return;
    page_text(TEXT_PENDING, pending_text.c_str());
    pending_told = true;
}

// The page is the one listener, called directly: a call through a function
// pointer here would make Asyncify instrument every function that writes
// text, since it could not tell that the listener never waits.
void platform_listen_to_text(text_listener) {}

bool platform_text_listened() { return true; }

void platform_tell_text(int kind, const char* utf8) { hear_text(kind, utf8 ? utf8 : ""); }

// Registered once the page is open, so it runs before the screen's own
// storage is freed at exit.
static void draw_last_frame() { page_last_frame(gfx_screen_pixels()); }

static int open_page(const char* title_utf8, int, char* error, int error_size) {
    if (page_open(title_utf8) == 0) {
        std::atexit(draw_last_frame);
        return 0;
    }
    if (error_size > 0) {
        const char reason[] = "the page has no canvas";
        int i = 0;
        for (; i < error_size - 1 && reason[i]; ++i) error[i] = reason[i];
        error[i] = 0;
    }
    return -1;
}

static void set_scale(int) {}  // the page fits the picture to its own size

// Hands on the inputs the page has collected, as many as the key queue has
// room for (the page keeps the rest, so a pasted text loses nothing), waiting
// up to wait_ms for the first when there is none yet. The page never asks to
// close: leaving it is the page's own question (see player.js).
static int pump(int wait_ms, void (*key)(int code), void (*text)(uint32_t unicode)) {
    if (key_queue_room() == 0) return 0;
    int input = page_next_input();
    if (input == 0 && wait_ms > 0) {
        tell_pending();
        page_wait_for_input(wait_ms);
        input = page_next_input();
    }
    while (input != 0) {
        if (input & PAGE_TEXT) text(uint32_t(input & (PAGE_TEXT - 1)));
        else key(input);
        input = key_queue_room() > 0 ? page_next_input() : 0;
    }
    return 0;
}

// A box waits for the player: the question on the bottom line is shown first.
static int page_box(const char* caption, const char* text, int yes_no) {
    tell_pending();
    return page_message_box(caption, text, yes_no);
}

static const quv_window_api page_api = {
    QUV_WINDOW_ABI, open_page, page_set_visible, page_set_title, set_scale, page_present, pump,
    page_box, nullptr, nullptr,
};

const quv_window_api* window_module() { return &page_api; }

// Message boxes are always the page's dialogs: standard error is only the
// page's log.
bool desktop_message_boxes() { return true; }

// The page is no terminal: it has no line editor to load.
const quv_line_editor_api* line_editor_module() { return nullptr; }
