// SPDX-License-Identifier: GPL-2.0-or-later
// The text output: the output state, the word wrap and the drawing of single
// lines, the one place every text of the game passes on its way to the screen
// (and to the transcript).
#include <cstring>

#include "screen.h"

int output_region = 0;
int output_flags = 0;
int line_offset = 0;

// Top-down output only ever needs offsets a few thousand pixels past a region;
// the cap keeps a game that appends forever from overflowing the counter.
constexpr int LINE_OFFSET_CAP = 1 << 24;

static int text_width(const text_style* style, const char* text, int length) {
    return gfx_string_width(style->font, text, length, style->char_type);
}

// Expects a line of `length` bytes (no terminator needed). Scrolls first when
// asked, even when the line itself turns out to lie below the rectangle.
// Returns indent + the line's width, or 0 when it was not drawn.
int draw_text_line(const char* line, int length, int x1, int y1, int x2, int y2, int offset,
                   const text_style* style, int flags, int indent) {
    if (length < 0) length = 0;
    int region = region_at(x1, y1, x2, y2);
    if (flags & DRAW_SCROLL) {
        gfx_blit(nullptr, x1, y1, nullptr, x1, y1 + LINE_HEIGHT, x2, y2);
        mirror_scroll(region);
    }
    int y;
    if (flags & DRAW_BOTTOM_LINE) {
        y = y2 - LINE_HEIGHT;
    } else {
        y = y1 + offset;
        if (y >= y2) return 0;
    }
    // An indent past the right edge leaves nothing to clear; the box operation
    // would otherwise swap the corners and clear the wrong side.
    if ((flags & DRAW_CLEAR_LINE) && x1 + indent <= x2)
        gfx_fill_box(x1 + indent, y, x2, y + LINE_HEIGHT, style->background);
    gfx_draw_string(line, length, x1 + indent, y, style);
    mirror_line(region, y - y1, line, length, flags, indent);
    transcript_line(region, line, length, flags, indent);
    return indent + text_width(style, line, length);
}

// The state of one wrap: the work buffer and the positions in it.
struct wrap_state {
    char buffer[WORK_BUFFER_SIZE];
    int length;
    int line_start;
    int mark;             // the break mark
    bool mark_separator;  // false only while the mark is still the text's first character
    int x1, y1, x2, y2;
    const text_style* style;
    int flags;
    int indent;
    int result;
    bool continues;  // the next line goes on the text of the last, broken to fit
};

static int available(const wrap_state& w) { return w.x2 - w.x1 - w.indent; }

// Draws buffer[line_start, end) as the next line; later lines start at x1.
static void emit_line(wrap_state& w, int end) {
    if (end < w.line_start) end = w.line_start;  // a rectangle narrower than one character
    int flags = w.flags | (w.continues ? DRAW_CONTINUES : 0);
    w.result = draw_text_line(w.buffer + w.line_start, end - w.line_start, w.x1, w.y1, w.x2, w.y2,
                              line_offset, w.style, flags, w.indent);
    if (!(w.flags & DRAW_BOTTOM_LINE) && line_offset < LINE_OFFSET_CAP) line_offset += LINE_HEIGHT;
    w.indent = 0;
}

// The cut: shortens the word that ends at the separator at *scan until the
// text from the break mark (its separator included) fits the available width.
// The removed characters are lost; the scan position moves back with them.
static void cut_word(wrap_state& w, int* scan) {
    int word_begin = w.mark_separator ? w.mark + 1 : w.mark;
    int end = *scan;
    while (end > word_begin && text_width(w.style, w.buffer + w.mark, end - w.mark) > available(w))
        --end;
    if (end == *scan) return;
    std::memmove(w.buffer + end, w.buffer + *scan, size_t(w.length - *scan + 1));
    w.length -= *scan - end;
    *scan = end;
}

int wrap_text(const char* text, int x1, int y1, int x2, int y2, const text_style* style, int flags,
              int indent) {
    if (flags & DRAW_CLEAR_REGION) {
        gfx_fill_box(x1, y1, x2, y2, style->background);
        line_offset = 0;
        mirror_clear(region_at(x1, y1, x2, y2));
    }
    if (!text) return 0;

    wrap_state w;
    substitute_vars(text, w.buffer);
    w.length = int(std::strlen(w.buffer));
    w.line_start = 0;
    w.mark = 0;
    w.mark_separator = false;
    w.x1 = x1;
    w.y1 = y1;
    w.x2 = x2;
    w.y2 = y2;
    w.style = style;
    w.flags = flags;
    w.indent = indent;
    w.result = 0;
    w.continues = false;
    bool forced_break = false;

    for (int scan = 0; scan <= w.length; ++scan) {
        char c = w.buffer[scan];
        if (c != ' ' && c != '\\' && c != 0) continue;
        cut_word(w, &scan);
        if (text_width(style, w.buffer + w.line_start, scan - w.line_start) <= available(w)) {
            w.mark = scan;
        } else {
            emit_line(w, w.mark);
            w.line_start = w.mark + 1;  // the blank at the break is dropped
            w.mark = scan;
            forced_break = false;
            w.continues = true;
        }
        w.mark_separator = true;
        if (w.buffer[scan] == '\\') {
            emit_line(w, scan);
            w.line_start = scan + 1;
            w.mark = scan;
            forced_break = true;
            w.continues = false;
        }
    }

    bool rest = w.length > w.line_start;
    if ((forced_break || rest) && (y1 + line_offset < y2 || (flags & DRAW_BOTTOM_LINE)))
        emit_line(w, w.length);
    return w.result;
}

int text_out(const char* text) { return text_out_at(text, 0); }

int text_out_at(const char* text, int indent) {
    const text_rect* r = region_text_rect(output_region);
    if (!r) return -1;
    if (output_region == REGION_PICTURE) picture_region_blank(false);
    return wrap_text(text, r->x1, r->y1, r->x2, r->y2, &screen_text_style, output_flags, indent);
}

int clear_conversation() {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CLEAR_REGION;
    text_out(nullptr);
    return 0;
}
