// SPDX-License-Identifier: GPL-2.0-or-later
// Scrollback: the conversation lines that scrolled out of the region are
// kept, and Page Up, Page Down and the mouse wheel page back through them,
// drawn in the region itself, with a note on its bottom row of where the view
// is. Normal play never sees it: the region's pixels are put aside while
// paging and put back, unchanged, before any other key acts.
//
// The region's text mirror says what each row holds, so a row that scrolls
// off the top is known by its characters.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "screen.h"

namespace {

constexpr int PAGE_LINES = 15;  // a page keeps one line of the last in view
constexpr int WHEEL_LINES = 3;

struct scrollback_state {
    std::deque<std::string> kept;  // oldest first, at most SCROLLBACK_LINES
    int back = 0;                  // lines paged back; 0 = the live view
    gfx_context* live = nullptr;   // the region's pixels while paging
};

scrollback_state state;

const text_rect& conversation() { return *region_text_rect(REGION_CONVERSATION); }

const std::vector<mirror_row>& rows() { return mirror_rows(); }

void keep(const std::string& line) {
    state.kept.push_back(line);
    while (state.kept.size() > size_t(SCROLLBACK_LINES)) state.kept.pop_front();
}

// Everything there is to see, oldest first: the kept lines, then the
// region's rows.
size_t line_total() { return state.kept.size() + rows().size(); }

const std::string& line_at(size_t index) {
    if (index < state.kept.size()) return state.kept[index];
    return rows()[index - state.kept.size()].text;
}

// While paging, the bottom row says where the view is and how to leave it, so
// the older lines are never taken for the live ones.
size_t lines_shown() { return rows().size() - 1; }

// The first line shown `state.back` lines back. Counted from the view just
// above the live one's bottom row, the furthest back is the number of kept
// lines, with the oldest at the top.
size_t first_shown() { return line_total() - size_t(state.back) - lines_shown() - 1; }

std::string marker(size_t first) {
    return " Lines " + std::to_string(first + 1) + "-" + std::to_string(first + lines_shown()) +
           " of " + std::to_string(line_total()) +
           ": Page Up, Page Down or the wheel to page, any other key to go back ";
}

// Draws the lines `state.back` lines above the live view into the region,
// through a surface of the region's size so that nothing lands outside it.
void draw_view() {
    const text_rect& r = conversation();
    int width = r.x2 - r.x1 + 1, height = r.y2 - r.y1 + 1;
    gfx_context* view = gfx_create_context(width, height);
    if (!view) return;
    gfx_set_context(view);
    gfx_clear_context(screen_text_style.background);
    size_t first = first_shown();
    for (size_t i = 0; i < lines_shown(); ++i) {
        const std::string& line = line_at(first + i);
        gfx_draw_string(line.data(), int(line.size()), 0, LINE_HEIGHT * int(i), &screen_text_style);
    }
    text_style inverse = screen_text_style;
    std::swap(inverse.foreground, inverse.background);
    std::string note = marker(first);
    int top = LINE_HEIGHT * int(lines_shown());
    gfx_fill_box(0, top, width - 1, top + LINE_HEIGHT - 1, inverse.background);
    gfx_draw_string(note.data(), int(note.size()), 0, top, &inverse);
    gfx_set_context(nullptr);
    gfx_blit(nullptr, r.x1, r.y1, view, 0, 0, width - 1, height - 1);
    gfx_destroy_context(view);
}

bool is_paging_key(int key) {
    return key == KEY_PAGE_UP || key == KEY_PAGE_DOWN || key == KEY_WHEEL_UP || key == KEY_WHEEL_DOWN;
}

}  // namespace

// The top row is about to scroll off.
void scrollback_scroll(int region) {
    if (region != REGION_CONVERSATION) return;
    if (rows().front().drawn) keep(rows().front().text);
}

// A cleared region loses nothing: the rows drawn on go to the kept lines.
void scrollback_clear(int region) {
    if (region != REGION_CONVERSATION) return;
    for (const mirror_row& r : rows())
        if (r.drawn) keep(r.text);
}

int scrollback_move(int lines) {
    int back = state.back + lines;
    int most = int(state.kept.size());
    if (back > most) back = most;
    if (back < 0) back = 0;
    if (back == state.back) return state.back > 0;
    if (back == 0) {
        scrollback_leave();
        return 0;
    }
    if (!state.live) {
        const text_rect& r = conversation();
        state.live = gfx_create_context(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
        if (!state.live) return 0;  // no room to put the live view aside: no paging
        gfx_blit(state.live, 0, 0, nullptr, r.x1, r.y1, r.x2, r.y2);
    }
    state.back = back;
    draw_view();
    return 1;
}

void scrollback_leave() {
    if (!state.live) return;
    const text_rect& r = conversation();
    gfx_blit(nullptr, r.x1, r.y1, state.live, 0, 0, r.x2 - r.x1, r.y2 - r.y1);
    gfx_destroy_context(state.live);
    state.live = nullptr;
    state.back = 0;
}

int scrollback_lines() { return int(state.kept.size()); }

// Ctrl+Print Screen while paging saves the page the player sees, and the
// paging goes on.
int read_key_paging() {
    for (;;) {
        int key = key_read();
        if (key == KEY_CTRL_PRTSC && state.live) {
            save_screenshot();
            continue;
        }
        if (!is_paging_key(key)) {
            scrollback_leave();
            return key;
        }
        if (key == KEY_PAGE_UP) scrollback_move(PAGE_LINES);
        else if (key == KEY_PAGE_DOWN) scrollback_move(-PAGE_LINES);
        else if (key == KEY_WHEEL_UP) scrollback_move(WHEEL_LINES);
        else scrollback_move(-WHEEL_LINES);
    }
}
