// SPDX-License-Identifier: GPL-2.0-or-later
// The questions that wait for one key (yes/no, a numbered choice) and the
// pause.
#include <cstdio>
#include <cstdint>

#include "screen.h"

static int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Writes the question scrolling in at the bottom of the conversation; leaves
// the flags for rewriting that bottom line and returns the width of the
// question's last line, where the echo goes.
static int write_question(const char* question) {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
    int width = text_out(question);
    output_flags = DRAW_EDIT_LINE;
    return width;
}

// The answer key as typed, right after the question on its line.
static void echo_key(int key, int indent) {
    char echo[2] = {char(key & 0xFF), 0};
    text_out_at(echo, indent);
}

int ask_yes_no(const char* question) {
    int yes = lower(static_cast<unsigned char>(db.yes_letter));
    int no = lower(static_cast<unsigned char>(db.no_letter));
    char fallback[16];
    if (!question) {
        std::snprintf(fallback, sizeof fallback, "(%c/%c)? ", yes, no);
        question = fallback;
    }
    int width = write_question(question);
    for (;;) {
        int key = read_key_paging();
        if (key < 0 || key > 255) continue;
        int answer = -1;
        if (lower(key) == yes)
            answer = 1;
        else if (lower(key) == no)
            answer = 0;
        if (answer < 0) continue;
        echo_key(key, width);
        return answer;
    }
}

// A negative count forbids Escape; the count is kept to 2..9 so that every
// choice is one digit.
int ask_number(const char* question, int count) {
    bool escape_allowed = true;
    if (count < 0) {
        count = count == INT32_MIN ? INT32_MAX : -count;
        escape_allowed = false;
    }
    if (count > 9) count = 9;
    if (count < 2) count = 2;
    char fallback[16];
    if (!question) {
        std::snprintf(fallback, sizeof fallback, "(1:%d): ", count);
        question = fallback;
    }
    int width = write_question(question);
    for (;;) {
        int key = read_key_paging();
        if (key == KEY_ESCAPE && escape_allowed) return 0;
        if (key >= '1' && key <= '0' + count) {
            echo_key(key, width);
            return key - '0';
        }
    }
}

// Above 0: until the time is up or a key comes (the key is taken). Below 0:
// the whole time, keys stay queued. 0: until a key comes. The clock is looked
// at before the keyboard, so a key waiting when the time is up stays queued.
// A wait with no end lets the player page back meanwhile; a timed one is
// not cut short by the mouse wheel, which is no key (its notches are dropped).
// Returns the key that ended the wait, or the milliseconds waited.
int pause_wait(int duration) {
    if (duration == 0) return read_key_paging();
    uint32_t start = clock_ms();
    int64_t wait = duration > 0 ? int64_t(duration) : -int64_t(duration);
    for (;;) {
        uint32_t elapsed = clock_ms() - start;
        if (int64_t(elapsed) >= wait) return int(elapsed);
        if (duration > 0 && key_pressed()) {
            int key = key_read();
            if (key != KEY_WHEEL_UP && key != KEY_WHEEL_DOWN) return key;
            continue;
        }
        platform_idle(1);
    }
}
