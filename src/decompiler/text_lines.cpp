// Texts back into source lines. A text line is joined to the one before it
// with a blank, or directly when that one ends in a backslash, so a text can
// be broken at any single blank whose left neighbour is no backslash (or the
// 0xFF marker, which the join would swallow), and right after a backslash.
#include <cstring>

#include "decompiler.h"

namespace {

constexpr size_t WRAP_WIDTH = 76;  // what a line aims at

// A line may begin here: with something visible that gives the line no other
// meaning (a definition, a header, an include, a comment).
bool may_start_line(unsigned char c) {
    return c != ' ' && c != '\t' && c != '#' && c != '[' && c != '@' && c != '|';
}

// Where the next line may begin when the current one ends before `i`, or 0
// when no break is allowed there. A blank at i is dropped (the join restores
// it); after a backslash nothing is dropped.
size_t break_at(const char* text, size_t length, size_t start, size_t i) {
    if (i <= start || i + 1 >= length) return 0;
    unsigned char before = static_cast<unsigned char>(text[i - 1]);
    if (text[i] == ' ' && before != '\\' && before != 0xFF && before != ' ' &&
        may_start_line(static_cast<unsigned char>(text[i + 1])))
        return i + 1;
    if (before == '\\' && may_start_line(static_cast<unsigned char>(text[i]))) return i;
    return 0;
}

}  // namespace

// Greedy: the last break within the width, or the first one after it; a
// backslash within the width always breaks, since the screen breaks the line
// there too. A text without any allowed break stays on one line.
std::vector<std::string> text_lines(const char* text, int first_width) {
    std::vector<std::string> lines;
    size_t length = std::strlen(text);
    size_t start = 0;
    size_t width = WRAP_WIDTH > size_t(first_width) + 20 ? WRAP_WIDTH - size_t(first_width) : 20;
    while (start < length) {
        size_t end = 0, next = 0;  // the break chosen, none yet
        bool backslash = false;
        for (size_t i = start + 1; i < length; ++i) {
            size_t n = break_at(text, length, start, i);
            if (!n) continue;
            bool within = i - start <= width;
            if (within || !end) {
                end = i;
                next = n;
            }
            if (within && n == i) {
                backslash = true;
                break;
            }
            if (!within) break;
        }
        if (!end || (!backslash && length - start <= width)) {
            end = length;
            next = length;
        }
        lines.emplace_back(text + start, end - start);
        start = next;
        width = WRAP_WIDTH;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}
