// SPDX-License-Identifier: GPL-2.0-or-later
// The story as text, for a front end that shows it as text of its own (the
// web page's text view): the transcript tells each line it writes here, in
// UTF-8, with what kind of line it is. Nothing is told while nobody listens.
#pragma once

// A finished line of the conversation.
constexpr int TEXT_LINE = 0;
// A location block: TEXT_PLACE_BEGIN, the name lines, the status line and the
// description lines (objects and exits included), then TEXT_PLACE_END. A
// redraw of the same location that changed only the status line is told as
// TEXT_PLACE_STATUS alone.
constexpr int TEXT_PLACE_BEGIN = 1;
constexpr int TEXT_PLACE_NAME = 2;
constexpr int TEXT_PLACE_STATUS = 3;
constexpr int TEXT_PLACE_DESCRIPTION = 4;
constexpr int TEXT_PLACE_END = 5;
// The conversation's bottom line as it stands, not yet a finished line (a
// prompt, a question, what is typed): "" once it has been written.
constexpr int TEXT_PENDING = 6;
// "1" while a command line is being typed, "0" when it was entered.
constexpr int TEXT_EDITING = 7;
// A status line alone, as TEXT_PLACE_STATUS, whose change the player need not
// hear (only a turn counter moved on: the terminal's quiet rule).
constexpr int TEXT_PLACE_STATUS_QUIET = 8;

// Or'ed into TEXT_LINE or TEXT_PLACE_DESCRIPTION: the line goes on the text
// of the line before it, which the program broke only to fit its screen (a
// front end that wraps text itself may join them into one paragraph).
constexpr int TEXT_CONTINUES = 16;

using text_listener = void (*)(int kind, const char* utf8);

// Sets the one listener (nullptr = nobody).
void platform_listen_to_text(text_listener listener);
bool platform_text_listened();
void platform_tell_text(int kind, const char* utf8);
