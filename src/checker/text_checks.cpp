// SPDX-License-Identifier: GPL-2.0-or-later
// Texts: variable references that name no variable, a "%" that hides the
// rest of a text, bytes the screen font shows as something else than the
// author wrote, descriptions longer than their box and settings longer than
// their field.
#include <cstring>

#include "check_context.h"
#include "database/code_page.h"
#include "database/word_index.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace {

struct text_owner {
    std::string name;  // "message 4", "the description of location 2"
    int line;          // the line to blame when the byte's own line is unknown
};

struct text_checker {
    check_context& c;
    word_index variables;
};

// The line that stored the byte, else the owner's line.
int line_for(const text_checker& t, const text_owner& owner, uint32_t offset) {
    int line = offset ? line_of_text(t.c, offset) : NO_LINE;
    return line != NO_LINE ? line : owner.line;
}

// What the screen font shows for the bytes, as UTF-8.
std::string as_shown(const std::string& bytes) { return utf8_from_cp437(bytes.c_str(), LAYOUT_KEPT); }

// A letter "CharSet=w" would have turned into the font's byte, read from a
// source line that was not translated (a compiled game file cannot say; a
// UTF-8 character that holds the byte is said as UTF-8 before this).
bool is_untranslated_windows_letter(const text_checker& t, unsigned char byte, int line) {
    if (!t.c.from_source || line == NO_LINE || !t.c.lines[size_t(line)].written.empty()) return false;
    for (const byte_translation& letter : CHARSET_TRANSLATION)
        if (letter.from == byte) return true;
    return false;
}

void check_variables(text_checker& t, const char* text, uint32_t base, const text_owner& owner) {
    for (const char* p = text; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        const char* close = std::strchr(p + 1, '%');
        int line = line_for(t, owner, base ? base + uint32_t(p - text) : 0);
        if (!close) {
            warn(t.c, line, "a lone \"%\" in " + owner.name + " hides the rest of the text (write %% for a \"%\")");
            return;
        }
        std::string name(p + 1, size_t(close - (p + 1)));
        int slot = t.variables.find(name.substr(0, 8).c_str());
        if (slot > 0)
            t.c.variables_in_texts[size_t(slot)] = true;
        else {
            std::string hint = t.c.words.variables.suggest(name);
            warn(t.c, line, "unknown variable " + in_quotes("%" + name + "%") + " in " + owner.name +
                                "; the player sees 0 there" + (hint.empty() ? " (write %% for a \"%\")" : hint));
        }
        p = close + 1;
    }
}

void check_characters(text_checker& t, const char* text, uint32_t base, const text_owner& owner) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x80) continue;  // the plain letters: nearly every byte
        int line = line_for(t, owner, base ? base + uint32_t(i) : 0);
        if (bytes[i] < 0x20) {
            warn(t.c, line, format("%s in %s shows as %s in the screen font",
                                   bytes[i] == '\t' ? "a tab" : format("the control byte %d", bytes[i]).c_str(),
                                   owner.name.c_str(), in_quotes(utf8_of(unicode_of_cp437(bytes[i]))).c_str()));
            return;
        }
        uint32_t character = 0;
        int n = bytes[i] >= 0x80 ? utf8_sequence(bytes + i, length - i, &character) : 0;
        if (n > 1) {
            std::string written(text + i, size_t(n));
            warn(t.c, line, owner.name + " holds " + in_quotes(written) + " in UTF-8, which the screen font shows as " +
                                in_quotes(as_shown(written)) + " (\"CharSet=u\" in [System] reads UTF-8)");
            return;
        }
        if (is_untranslated_windows_letter(t, bytes[i], line)) {
            std::string shown = utf8_of(unicode_of_cp437(bytes[i]));
            warn(t.c, line, owner.name + " holds " + in_quotes(utf8_of(bytes[i])) +
                                " in Windows-1252, which the screen font shows as " + in_quotes(shown) +
                                " (\"CharSet=w\" in [System] reads Windows-1252)");
            return;
        }
    }
}

// Under "CharSet=u" a character the font lacks became "?": name them, once
// a line.
void check_written_line(check_context& c, int index) {
    const checked_line& line = c.lines[size_t(index)];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(line.written.c_str());
    const unsigned char* end = p + std::strlen(line.written.c_str());
    std::string lacking;
    bool stray = false;
    while (p < end) {
        uint32_t character = 0;
        int n = utf8_sequence(p, size_t(end - p), &character);
        if (n == 0) {
            stray = true;
            ++p;
            continue;
        }
        if (!font_shows(character)) {
            std::string one(reinterpret_cast<const char*>(p), size_t(n));
            if (lacking.find(in_quotes(one)) == std::string::npos) lacking += (lacking.empty() ? "" : ", ") + in_quotes(one);
        }
        p += n;
    }
    if (!lacking.empty())
        warn(c, index, "the screen font has no " + lacking + "; the text holds \"?\" in its place");
    if (stray) warn(c, index, "bytes that are no UTF-8 (\"CharSet=u\" reads UTF-8) became \"?\"");
}

void check_text(text_checker& t, const char* text, uint32_t base, const text_owner& owner) {
    if (!text) return;
    check_variables(t, text, base, owner);
    check_characters(t, text, base, owner);
}

void check_pool_text(text_checker& t, text_ref ref, const text_owner& owner) {
    if (ref) check_text(t, pool_text(ref), ref, owner);
}

// ---------------------------------------------------------------- the description box

// A text as the screen shows it: "%%" one "%", a variable's value (taken as
// one digit) for its name between two "%".
std::string with_values(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        const char* close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
        if (!close) {
            out += *p;
            continue;
        }
        out += close == p + 1 ? "%" : "0";
        p = close;
    }
    return out;
}

// The lines the word wrap makes of a text in a box `columns` characters
// wide, broken as it breaks them: at the last blank that fits, at every
// backslash, and a word wider than the box cut to fit.
int wrapped_lines(std::string text, int columns) {
    int lines = 0, line_start = 0, mark = 0;
    bool mark_separator = false, forced_break = false;
    for (int scan = 0; scan <= int(text.size()); ++scan) {
        char ch = scan < int(text.size()) ? text[size_t(scan)] : 0;
        if (ch != ' ' && ch != '\\' && ch != 0) continue;
        int word_begin = mark_separator ? mark + 1 : mark;
        int end = scan;
        while (end > word_begin && end - mark > columns) --end;
        text.erase(size_t(end), size_t(scan - end));
        scan = end;
        if (scan - line_start <= columns) {
            mark = scan;
        } else {
            ++lines;
            line_start = mark + 1;
            mark = scan;
            forced_break = false;
        }
        mark_separator = true;
        if (scan < int(text.size()) && text[size_t(scan)] == '\\') {
            ++lines;
            line_start = scan + 1;
            mark = scan;
            forced_break = true;
        }
    }
    return lines + (forced_break || int(text.size()) > line_start ? 1 : 0);
}

// Whether anything is listed after a location's description: an object
// that starts there (objects_at), or an exit.
bool lists_after_description(int n, const std::vector<bool>& objects_at) {
    if (objects_at[size_t(n)]) return true;
    if (!db.ShowExits) return false;
    for (int k = 0; k < DIRECTION_COUNT; ++k)
        if (db.locations[size_t(n)].exits[k] != 0) return true;
    return false;
}

void check_description_boxes(check_context& c) {
    const text_rect& box = *region_text_rect(REGION_DESCRIPTION);
    int columns = (box.x2 - box.x1) / gfx_default_font()->width;
    int rows = (box.y2 - box.y1 + LINE_HEIGHT - 1) / LINE_HEIGHT;
    std::vector<bool> objects_at(db.locations.size());
    for (int o = 1; o <= highest_object(); ++o) {
        int at = db.objects[size_t(o)].initial_location;
        if (object_defined(o) && at >= 0 && at < int(objects_at.size())) objects_at[size_t(at)] = true;
    }
    for (int n = 0; n <= highest_location(); ++n) {
        const location_record& l = db.locations[size_t(n)];
        if (!location_defined(n) || !l.description) continue;
        int lines = wrapped_lines(with_values(pool_text(l.description)), columns);
        bool more = lists_after_description(n, objects_at);
        if (lines < rows || (lines == rows && !more)) continue;
        warn(c, line_in(c.defined.locations, n),
             format("the description of %s takes %d lines, but its box shows %d lines of %d characters: %s never "
                    "shown",
                    location_named(n).c_str(), lines, rows, columns,
                    lines > rows ? "the rest, the objects there and the exits are" : "the objects there and the exits are"));
    }
}

// A text setting keeps the first characters of its value that its field holds.
void check_setting_lengths(check_context& c) {
    for (const system_setting& s : SYSTEM_SETTINGS) {
        if (s.kind != SET_TEXT) continue;
        int line = setting_line(c, s.text(db));
        if (line == NO_LINE) continue;
        size_t given = c.lines[size_t(line)].text.size() - std::strlen(s.key);
        if (given > size_t(s.size - 1))
            warn(c, line, format("%.*s keeps only the first %d characters of its value, which has %zu; the rest is "
                                 "never shown",
                                 int(std::strlen(s.key) - 1), s.key, s.size - 1, given));
    }
}

}  // namespace

void check_texts(check_context& c) {
    text_checker t{c, {}};
    t.variables.catch_up(db.variables, &variable_record::name);
    c.variables_in_texts.assign(db.variables.size(), false);
    const definition_lines& d = c.defined;
    for (int k = 1; k <= DIRECTION_COUNT; ++k)
        check_pool_text(t, db.directions[k - 1], {format("direction %d", k), d.directions[k]});
    for (int k = 1; k < SYSMSG_SLOTS; ++k)
        check_pool_text(t, db.system_messages[k], {format("system message %d", k), d.sysmsgs[k]});
    for (int n = 1; n <= highest_message(); ++n)
        check_pool_text(t, db.messages[size_t(n)], {format("message %d", n), line_in(d.messages, n)});
    for (int n = 0; n <= highest_location(); ++n) {
        const location_record& l = db.locations[size_t(n)];
        int line = line_in(d.locations, n);
        check_pool_text(t, l.name, {format("the name of location %d", n), line});
        check_pool_text(t, l.description, {format("the description of location %d", n), line});
    }
    for (int n = 1; n <= highest_object(); ++n) {
        const object_record& o = db.objects[size_t(n)];
        int line = line_in(d.objects, n);
        check_pool_text(t, o.name, {format("the name of object %d", n), line});
        check_pool_text(t, o.examine_text, {format("the examine text of object %d", n), line});
    }
    for (int n = 1; n <= highest_show(); ++n)
        check_pool_text(t, db.shows[size_t(n)].text, {format("the text of show %d", n), line_in(d.shows, n)});
    check_text(t, db.StatusLine, 0, {"StatusLine", setting_line(c, db.StatusLine)});
    check_text(t, db.Prompt, 0, {"Prompt", setting_line(c, db.Prompt)});
    for (size_t i = 0; i < c.lines.size(); ++i)
        if (!c.lines[i].written.empty()) check_written_line(c, int(i));
    check_description_boxes(c);
    check_setting_lengths(c);
}
