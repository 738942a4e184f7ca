// A loaded game written back as a source file.
//
// Texts are written in the order they lie in the string pool: every
// definition line stores its texts as it is read, so reading the texts back
// in pool order stores them at the same offsets again. A section whose texts
// are interleaved with another's is simply opened again. The sections
// without texts (settings, words, rules) can go anywhere and take their usual
// places.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../database/language_surface.h"
#include "decompiler.h"

namespace {

// The sections that hold texts, by the reader's names for them; each is
// written under its header in the language's table.
using text_section = source_section;
constexpr text_section SYSMSG = SECTION_SYSMSG, DIRECTIONS = SECTION_DIRECTIONS, SHOWS = SECTION_SHOWS,
                       LOCATIONS = SECTION_LOCATIONS, OBJECTS = SECTION_OBJECTS, MESSAGES = SECTION_MESSAGES,
                       NO_SECTION = SECTION_NONE;

// One text of the game: the definition line that stores it (with the texts
// of the line after the first), or the text lines of a record.
struct text_item {
    text_ref offset;
    text_section section;
    int number;
    bool definition;  // false: the record's text lines
};

struct writer {
    FILE* out;
    text_section section = NO_SECTION;
    int inexact = 0;
};

void put_line(writer& w, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), w.out);
    std::fputc('\n', w.out);
}

void open_section(writer& w, text_section section) {
    if (w.section == section) return;
    std::fprintf(w.out, "\n%s\n", header_of(section));
    w.section = section;
}

std::string text_of(text_ref r) { return r ? pool_text(r) : ""; }

std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A setting's value; a trailing blank is kept visible by a comment mark
// right after it, which ends the line for the reader.
void put_setting(writer& w, const char* key, const std::string& value) {
    std::string line = std::string(key) + value;
    if (!value.empty() && (value.back() == ' ' || value.back() == '\t')) line += '|';
    put_line(w, line);
}

// A setting's value as a line gives it, "" when no line stores it. A number
// the setting refuses as 0 is written as 65536, whose low 16 bits store 0.
std::string setting_value(const system_setting& s, game_database& g) {
    switch (s.kind) {
    case SET_TEXT: return field_text(s.text(g), size_t(s.size));
    case SET_NONZERO: return *s.number(g) == 0 ? "65536" : std::to_string(*s.number(g));
    case SET_LETTERS: return g.yes_letter && g.no_letter ? std::string{g.yes_letter, g.no_letter} : "";
    case SET_SWITCH: return *s.number(g) == 0 ? "0" : *s.number(g) == 1 ? "1" : "";
    case SET_COLOUR:
        return *s.number(g) >= s.lowest && *s.number(g) <= s.highest ? std::to_string(*s.number(g)) : "";
    case SET_CHARSET: return "";
    }
    return "";
}

// Only what differs from a fresh game is written.
void write_settings(writer& w) {
    std::fprintf(w.out, "%s\n", header_of(SECTION_SYSTEM));
    game_database fresh;
    for (const system_setting& s : SYSTEM_SETTINGS) {
        std::string value = setting_value(s, db), start = setting_value(s, fresh);
        if (value != start && (s.kind == SET_TEXT || !value.empty())) put_setting(w, s.key, value);
    }
}

// Every text that belongs to a record, in pool order.
std::vector<text_item> texts_in_pool_order() {
    std::vector<text_item> items;
    auto add = [&](text_ref offset, text_section section, int number, bool definition) {
        if (offset) items.push_back({offset, section, number, definition});
    };
    for (int n = 1; n < SYSMSG_SLOTS; ++n) add(db.system_messages[n], SYSMSG, n, true);
    for (int k = 1; k <= DIRECTION_COUNT; ++k) add(db.directions[k - 1], DIRECTIONS, k, true);
    for (int n = 1; n <= highest_show(); ++n) {
        const show_record& s = db.shows[size_t(n)];
        if (!s.picture) continue;  // no definition line can make it
        add(s.picture, SHOWS, n, true);
        add(s.text, SHOWS, n, false);
    }
    for (int n = 0; n <= highest_location(); ++n) {
        const location_record& l = db.locations[size_t(n)];
        if (!l.name) continue;
        add(l.name, LOCATIONS, n, true);
        add(l.description, LOCATIONS, n, false);
    }
    for (int n = 1; n <= highest_object(); ++n) {
        const object_record& o = db.objects[size_t(n)];
        if (!o.name) continue;
        add(o.name, OBJECTS, n, true);
        add(o.examine_text, OBJECTS, n, false);
    }
    for (int n = 1; n <= highest_message(); ++n) add(db.messages[size_t(n)], MESSAGES, n, true);
    std::stable_sort(items.begin(), items.end(),
                     [](const text_item& a, const text_item& b) { return a.offset < b.offset; });
    return items;
}

// A noun field that reads as 0: no number, no noun word.
std::string no_noun_word() {
    std::string word = "0";
    while (word.size() < 8 && find_noun_number(word.c_str())) word += '0';
    return word;
}

std::string location_definition(int n) {
    const location_record& l = db.locations[size_t(n)];
    std::string line = "#" + std::to_string(n) + "," + text_of(l.name) + "," + text_of(l.picture) +
                       "," + std::to_string(l.flags);
    int given = DIRECTION_COUNT;
    while (given > 0 && l.exits[given - 1] == 0) --given;
    for (int k = 0; k < given; ++k) line += "," + std::to_string(l.exits[k]);
    return line;
}

std::string object_definition(int n) {
    const object_record& o = db.objects[size_t(n)];
    std::string line = "#" + std::to_string(n) + "," + text_of(o.name) + "," +
                       std::to_string(o.initial_location) + "," + std::to_string(o.flags);
    if (o.noun != n) line += "," + (o.noun ? std::to_string(o.noun) : no_noun_word());
    return line;
}

// A definition line with all of its text ("#n,text"), wrapped for messages,
// whose later lines are joined to it.
void write_numbered_text(writer& w, int n, text_ref text, bool wrap) {
    std::string head = "#" + std::to_string(n) + ",";
    if (!wrap) {
        put_line(w, head + text_of(text));
        return;
    }
    std::vector<std::string> lines = text_lines(pool_text(text), int(head.size()));
    put_line(w, head + lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) put_line(w, lines[i]);
}

void write_text_lines(writer& w, text_ref text) {
    for (const std::string& line : text_lines(pool_text(text), 0)) put_line(w, line);
}

void write_item(writer& w, const text_item& item) {
    open_section(w, item.section);
    int n = item.number;
    switch (item.section) {
    case SYSMSG:
        write_numbered_text(w, n, db.system_messages[n], false);
        break;
    case DIRECTIONS:
        write_numbered_text(w, n, db.directions[n - 1], false);
        break;
    case MESSAGES:
        write_numbered_text(w, n, db.messages[size_t(n)], true);
        break;
    case SHOWS:
        if (item.definition)
            put_line(w, "#" + std::to_string(n) + "," + text_of(db.shows[size_t(n)].picture));
        else
            write_text_lines(w, db.shows[size_t(n)].text);
        break;
    case LOCATIONS:
        if (item.definition)
            put_line(w, location_definition(n));
        else
            write_text_lines(w, db.locations[size_t(n)].description);
        break;
    case OBJECTS:
        if (item.definition)
            put_line(w, object_definition(n));
        else
            write_text_lines(w, db.objects[size_t(n)].examine_text);
        break;
    default:
        break;
    }
}

// "#n,word,word": a run of entries with one number on one line.
void write_vocabulary(writer& w, source_section section, const std::vector<vocabulary_entry>& table) {
    if (table.empty()) return;
    std::fprintf(w.out, "\n%s\n", header_of(section));
    constexpr size_t WORDS_PER_LINE = 8;
    for (size_t i = 0; i < table.size();) {
        std::string line = "#" + std::to_string(table[i].number);
        size_t j = i;
        for (; j < table.size() && j - i < WORDS_PER_LINE && table[j].number == table[i].number; ++j)
            line += "," + field_text(table[j].word, sizeof table[j].word);
        put_line(w, line);
        i = j;
    }
}

// Names joined by ","; a line that would hold only blanks (which the reader
// skips) goes onto the line before it.
void write_variables(writer& w) {
    if (db.variables.size() < 2) return;
    std::fprintf(w.out, "\n%s\n", header_of(SECTION_VARS));
    constexpr size_t NAMES_PER_LINE = 8;
    std::vector<std::string> lines;
    for (size_t i = 1; i < db.variables.size(); i += NAMES_PER_LINE) {
        std::string line;
        for (size_t j = i; j < db.variables.size() && j < i + NAMES_PER_LINE; ++j)
            line += (j > i ? "," : "") + field_text(db.variables[j].name, sizeof db.variables[j].name);
        if (!lines.empty() && line.find_first_not_of(" \t") == std::string::npos)
            lines.back() += "," + line;
        else
            lines.push_back(line);
    }
    for (const std::string& line : lines) put_line(w, line);
}

// Rule lines, indented by block depth; a record no line makes is marked by
// a comment above its nearest reading.
void write_rules(writer& w, source_section section, int table) {
    std::vector<rule_source_line> lines = rule_source(table);
    if (lines.empty()) return;
    std::fprintf(w.out, "\n%s\n", header_of(section));
    const std::vector<statement_record>& records = table == EVENTS_TABLE ? db.events : db.actions;
    for (size_t i = 0; i < lines.size(); ++i) {
        const rule_source_line& line = lines[i];
        if (!line.exact) {
            ++w.inexact;
            std::fprintf(w.out, "| record %zu (kind %d) cannot be written exactly\n", i + 1,
                         int(static_cast<unsigned char>(records[i].line_kind)));
        }
        if (!line.text.empty()) put_line(w, std::string(size_t(2 * line.depth), ' ') + line.text);
    }
}

}  // namespace

int write_source(FILE* out, const char* origin) {
    writer w{out};
    std::fprintf(out, "| %s, written back by quv --decompile\n\n", origin);
    write_settings(w);
    for (const text_item& item : texts_in_pool_order()) write_item(w, item);
    write_vocabulary(w, SECTION_VERBS, db.verbs);
    write_vocabulary(w, SECTION_NOUNS, db.nouns);
    write_variables(w);
    write_rules(w, SECTION_EVENTS, EVENTS_TABLE);
    write_rules(w, SECTION_ACTIONS, ACTIONS_TABLE);
    return w.inexact;
}
