// Texts: variable references that name no variable, a "%" that hides the
// rest of a text, and bytes the screen font shows as something else than
// the author wrote.
#include <cstring>

#include "check_context.h"
#include "database/code_page.h"
#include "database/word_index.h"
#include "platform/platform.h"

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
std::string as_shown(const std::string& bytes) {
    char out[64];
    cp437_to_utf8(bytes.c_str(), out, int(sizeof out));
    return out;
}

// A code point as UTF-8 (the font's symbols all lie below U+10000).
std::string utf8_of(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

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
    for (size_t i = 0; bytes[i]; ++i) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x80) continue;  // the plain letters: nearly every byte
        int line = line_for(t, owner, base ? base + uint32_t(i) : 0);
        if (bytes[i] < 0x20) {
            warn(t.c, line, format("%s in %s shows as %s in the screen font",
                                   bytes[i] == '\t' ? "a tab" : format("the control byte %d", bytes[i]).c_str(),
                                   owner.name.c_str(), in_quotes(utf8_of(unicode_of_cp437(bytes[i]))).c_str()));
            return;
        }
        uint32_t character = 0;
        int n = bytes[i] >= 0x80 ? utf8_sequence(bytes + i, &character) : 0;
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
    std::string lacking;
    bool stray = false;
    while (*p) {
        uint32_t character = 0;
        int n = utf8_sequence(p, &character);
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
}
