// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: the prompt, typing at the end of the line, Backspace, the
// history keys, the two keys that act at once (screenshot, pictures) and
// Ctrl+Z, which ends the line as an undo. A front end that takes whole lines
// hands a typed line over as its keys, and they are taken here one by one,
// as if typed in the window.
#include <cstring>
#include <vector>

#include "screen.h"

constexpr int PROMPT_MAX = sizeof db.Prompt - 1;

// Draws prompt, text and (when editing) the cursor mark on the bottom line in
// place. Returns the pixel width of what was drawn.
static int draw_command_line(const char* prompt, const char* text, bool cursor) {
    char line[PROMPT_MAX + COMMAND_MAX + 2];
    std::strcpy(line, prompt);
    std::strcat(line, text);
    if (cursor) {
        size_t end = std::strlen(line);
        line[end] = CURSOR_MARK;
        line[end + 1] = 0;
    }
    output_flags = DRAW_EDIT_LINE;
    return text_out(line);
}

// A line handed over whole, and how much of it was taken.
struct typed_line {
    std::vector<int> keys;
    size_t next = 0;
};

// The next key of the command line: the rest of a line handed over whole,
// else (keys already queued coming first) a new line from a front end that
// takes whole lines, else the next key typed.
static int command_key(typed_line* line) {
    if (line->next < line->keys.size()) return line->keys[line->next++];
    if (platform_reads_lines() && platform_read_line(history_lines(), &line->keys) && !line->keys.empty()) {
        line->next = 1;
        return line->keys[0];
    }
    return read_key_paging();
}

// Whether one more character fits: the line keeps to the limit, and to the
// screen's width less the margin, measured with the cursor mark.
static bool room_for_one_more(int length, int limit, int width) {
    return length < limit && width + COMMAND_LINE_MARGIN <= SCREEN_WIDTH - 1;
}

// Expects `buffer` to hold limit + 1 bytes. The limit is kept to what one
// history slot holds, and recalled lines are cut to the limit, so a caller's
// smaller buffer is never overrun by a longer line from the history.
int read_command(char* buffer, int limit) {
    if (limit > COMMAND_MAX) limit = COMMAND_MAX;
    if (limit < 0) limit = 0;
    const char* prompt = db.Prompt;

    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
    text_out(prompt);

    char text[COMMAND_MAX + 1] = {};
    int length = 0;
    char recalled[COMMAND_MAX + 1];
    typed_line typed;
    transcript_editing(1);
    for (;;) {
        int width = draw_command_line(prompt, text, true);
        int key = command_key(&typed);
        if (key == KEY_ENTER) break;
        if (key == KEY_CTRL_Z) {
            transcript_editing(0);
            draw_command_line(prompt, "", false);
            buffer[0] = 0;
            return READ_UNDO;
        }
        if (key == KEY_CTRL_PRTSC) {
            save_screenshot();
        } else if (key == KEY_F12) {
            picture_display = picture_display ? 0 : 1;
        } else if (key == KEY_BACKSPACE) {
            if (length > 0) text[--length] = 0;
        } else if (typed_byte_of_key(key) >= 0) {
            if (room_for_one_more(length, limit, width)) {
                text[length++] = char(typed_byte_of_key(key));
                text[length] = 0;
            }
        } else if (key == KEY_UP || key == KEY_DOWN) {
            int n = key == KEY_UP ? history_older(recalled) : history_newer(recalled);
            length = n < limit ? n : limit;
            std::memcpy(text, recalled, size_t(length));
            text[length] = 0;
        }
    }
    transcript_editing(0);
    draw_command_line(prompt, text, false);
    history_add(text);
    std::memcpy(buffer, text, size_t(length) + 1);
    return 0;
}
