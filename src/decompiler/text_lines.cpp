// SPDX-License-Identifier: GPL-2.0-or-later
// Texts back into source lines. A text line is joined to the text stored
// last with a blank, directly when that text ends in a backslash, and
// directly with the byte 0xFF dropped when it ends in 0xFF. So a text can be
// broken at any single blank whose left neighbour is no backslash (nor 0xFF,
// which the join would swallow), right after a backslash, and, where neither
// is to be had, anywhere at all by ending the line in 0xFF.
//
// No line may be longer than the reader's line, begin with what gives it
// another meaning (a definition, a header, an include, a comment) or hold a
// line end or "|"; a field of a definition line ends at its first comma.
#include <algorithm>
#include <cstring>

#include "decompiler.h"

namespace {

constexpr size_t WRAP_WIDTH = 76;               // what a wrapped line aims at
constexpr size_t LINE_ROOM = SOURCE_LINE_PIECE;  // the longest line the reader takes whole
constexpr char JOIN_MARK = '\xFF';              // a line ending in it joins the next without a blank
constexpr char STAND_IN = '?';                  // what a byte no source line can hold becomes

// A joined line may begin here: with something visible that gives the line
// no other meaning.
bool may_start_line(unsigned char c) {
    return c != ' ' && c != '\t' && c != '#' && c != '[' && c != '@' && c != '|';
}

// The bytes no line can hold (the reader ends a line at them) become STAND_IN.
bool hold_in_lines(std::string& text) {
    bool exact = true;
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '|') {
            c = STAND_IN;
            exact = false;
        }
    return exact;
}

// A text that begins a text line must read as one: not blank, and not
// beginning like a definition, a header or an include.
bool hold_at_line_start(std::string& text) {
    if (text.empty()) {
        text = STAND_IN;
        return false;
    }
    bool blank = text.find_first_not_of(" \t") == std::string::npos;
    if (!blank && text[0] != '#' && text[0] != '[' && text[0] != '@') return true;
    text[0] = STAND_IN;
    return false;
}

// Where the next line may begin when the current one ends before `i`, or 0
// when no blank or backslash lets the line break there. A blank at i is
// dropped (the join restores it); after a backslash nothing is dropped.
size_t natural_break(const std::string& text, size_t start, size_t i) {
    size_t length = text.size();
    if (i <= start || i + 1 >= length) return 0;
    unsigned char before = static_cast<unsigned char>(text[i - 1]);
    if (text[i] == ' ' && before != '\\' && before != 0xFF && before != ' ' &&
        may_start_line(static_cast<unsigned char>(text[i + 1])))
        return i + 1;
    if (before == '\\' && may_start_line(static_cast<unsigned char>(text[i]))) return i;
    return 0;
}

struct line_break {
    size_t end = 0;   // the line holds text[start, end)
    size_t next = 0;  // where the next line begins
};

// The natural break for a line from `start` that may hold `most` bytes.
// Wrapped: the last break within the aim, or the first one after it; a
// backslash within the aim always breaks, since the screen breaks the line
// there too. Not wrapped: the last break that fits.
line_break find_natural_break(const std::string& text, size_t start, size_t most, size_t aim, bool wrap) {
    line_break chosen;
    for (size_t i = start + 1; i < text.size() && i - start <= most; ++i) {
        size_t next = natural_break(text, start, i);
        if (!next) continue;
        bool within = !wrap || i - start <= aim;
        if (within || !chosen.end) chosen = {i, next};
        if (wrap && within && next == i) break;
        if (!within) break;
    }
    return chosen;
}

// A break anywhere, the line ending in JOIN_MARK: as late as `latest`
// allows where a line may begin. Where no byte lets a line begin, one is
// replaced.
line_break forced_break(std::string& text, size_t start, size_t latest, bool may_be_empty, bool* exact) {
    size_t lowest = may_be_empty ? start : start + 1;
    for (size_t p = latest + 1; p-- > lowest;)
        if (may_start_line(static_cast<unsigned char>(text[p]))) return {p, p};
    text[latest] = STAND_IN;
    *exact = false;
    return {latest, latest};
}

}  // namespace

written_text text_pieces(const char* original, const text_layout& layout) {
    written_text out;
    std::string text = original ? original : "";
    out.exact = hold_in_lines(text);
    if (layout.starts_line) out.exact = hold_at_line_start(text) && out.exact;
    size_t length = text.size();
    size_t start = 0;
    for (bool first = true;; first = false) {
        size_t room = first ? layout.first_room : LINE_ROOM;
        size_t aim = first ? layout.first_aim : (layout.wrap ? WRAP_WIDTH : LINE_ROOM);
        // The first piece of a field ends before the text's first comma.
        size_t bound = first && layout.in_field ? std::min(text.find(','), length) : length;
        size_t rest = length - start;
        bool fits = bound == length && rest <= room;
        line_break cut = find_natural_break(text, start, std::min(room, bound - start), aim, layout.wrap);
        bool at_backslash = cut.end && cut.next == cut.end && cut.end - start <= aim;
        // What fits the line stays whole, unless it is wrapped and longer
        // than the aim or broken by a backslash; a long word that fits stays too.
        if (fits && (!layout.wrap || (rest <= aim && !at_backslash) || !cut.end)) {
            out.lines.push_back(text.substr(start));
            break;
        }
        if (cut.end) {
            out.lines.push_back(text.substr(start, cut.end - start));
        } else {
            size_t latest = std::min({start + room - 1, bound, length - 1});
            cut = forced_break(text, start, latest, first && layout.in_field, &out.exact);
            out.lines.push_back(text.substr(start, cut.end - start) + JOIN_MARK);
        }
        start = cut.next;
    }
    return out;
}

// A record's text lines, the first `first_width` characters narrower.
std::vector<std::string> text_lines(const char* text, int first_width) {
    size_t width = WRAP_WIDTH > size_t(first_width) + 20 ? WRAP_WIDTH - size_t(first_width) : 20;
    text_layout layout;
    layout.first_room = LINE_ROOM - size_t(first_width);
    layout.first_aim = width;
    layout.wrap = true;
    return text_pieces(text, layout).lines;
}
