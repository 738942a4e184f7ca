// SPDX-License-Identifier: GPL-2.0-or-later
// The text mirror of the conversation region: its rows as the characters
// drawn on them, fed by the line drawing. The transcript reads the bottom row
// (where prompts, typed commands and echoed answers stand until they scroll
// up), the scrollback the rows that scroll off the top or are cleared away.
// Each row follows the screen's rules: a line drawn at an indent lands at
// that column, and a line drawn with DRAW_CLEAR_LINE loses everything from
// there on.
#include <string>
#include <vector>

#include "screen.h"

namespace {

constexpr int ROW_MAX = 256;  // more cells than a row of the region holds

std::vector<mirror_row> rows;

const text_rect& conversation() { return *region_text_rect(REGION_CONVERSATION); }

std::vector<mirror_row>& all_rows() {
    // Whole lines only: the bottom line's top is the rectangle's bottom less
    // one line, so the rows are the lines that fit.
    if (rows.empty()) rows.resize(size_t((conversation().y2 - conversation().y1 + 1) / LINE_HEIGHT));
    return rows;
}

}  // namespace

const std::vector<mirror_row>& mirror_rows() { return all_rows(); }

// The bottom row keeps its pixels until drawn over, and so its text.
void mirror_scroll(int region) {
    if (region != REGION_CONVERSATION) return;
    transcript_scroll(region);
    scrollback_scroll(region);
    std::vector<mirror_row>& r = all_rows();
    r.erase(r.begin());
    r.push_back(r.back());
}

void mirror_clear(int region) {
    if (region != REGION_CONVERSATION) return;
    transcript_clear(region);
    scrollback_clear(region);
    for (mirror_row& r : all_rows()) r = mirror_row{};
}

void mirror_line(int region, int top, const char* line, int length, int flags, int indent) {
    if (region != REGION_CONVERSATION || top < 0) return;
    size_t index = size_t(top / LINE_HEIGHT);
    if (index >= all_rows().size()) return;
    std::string& text = all_rows()[index].text;
    int column = indent > 0 ? indent / CELL_WIDTH : 0;
    if (column > ROW_MAX) column = ROW_MAX;
    if (int(text.size()) < column) text.resize(size_t(column), ' ');
    if (flags & DRAW_CLEAR_LINE) text.resize(size_t(column));
    for (int i = 0; i < length && column + i < ROW_MAX; ++i) {
        size_t at = size_t(column + i);
        if (at < text.size()) text[at] = line[i];
        else text.push_back(line[i]);
    }
    all_rows()[index].drawn = true;
}
