// The command line: the prompt, typing at the end of the line, Backspace, the
// history keys, the two keys that act at once (screenshot, pictures) and
// Ctrl+Z, which ends the line as an undo.
#include <cstring>

#include "screen.h"

constexpr int COMMAND_MAX = 127;  // what one history slot holds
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
    transcript_editing(1);
    key_expect_line(1);
    for (;;) {
        int width = draw_command_line(prompt, text, true);
        int key = read_key_paging();
        if (key == KEY_ENTER) break;
        if (key == KEY_CTRL_Z) {
            transcript_editing(0);
            key_expect_line(0);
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
            if (length < limit && width + 32 <= 799) {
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
    key_expect_line(0);
    draw_command_line(prompt, text, false);
    history_add(text);
    std::memcpy(buffer, text, size_t(length) + 1);
    return 0;
}
