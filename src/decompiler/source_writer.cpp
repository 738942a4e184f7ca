// SPDX-License-Identifier: GPL-2.0-or-later
// A loaded game written back as a source file.
//
// Texts are written in the order they lie in the string pool: every
// definition line stores its texts as it is read, so reading the texts back
// in pool order stores them at the same offsets again. A section whose texts
// are interleaved with another's is simply opened again. The sections
// without texts (settings, words, rules) can go anywhere and take their usual
// places.
#include <algorithm>
#include <cstdint>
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

// ---------------------------------------------------------------- texts and their records
//
// The pool is written back text by text, in its order. Each text comes from
// the line that stores it: a definition line (a system message, a direction
// or a message, a show's picture, a location's name and picture, an object's
// name) or the first text line of a record's text. What a line cannot hold
// (a text too long, a field with a comma) goes on [Messages] text lines,
// which join the text stored last. A record's text needs its record defined
// before it: where the pool holds a text no record refers to any more just
// before it, that was the earlier definition, and it is written again as one;
// otherwise the record's final definition is written before its text too.

// What a text of the pool is to its record.
enum text_field {
    SYSMSG_TEXT, DIRECTION_NAME, MESSAGE_TEXT, SHOW_PICTURE, SHOW_TEXT, LOCATION_NAME, LOCATION_PICTURE,
    LOCATION_DESCRIPTION, OBJECT_NAME, OBJECT_EXAMINE,
    NO_FIELD,  // no record refers to it: replaced by a later definition
    COPY,      // a copy of a record's text, which is written (and said) where it lies
};

// What a text no record refers to any more is written back as: the earlier
// definition of a record (`kind` its defining field, `record` its number),
// that definition with the replaced text after it as the record's text or
// picture, or nothing.
enum replaced_role { DROPPED, DEFINITION, DEFINITION_AND_NEXT, WITH_THE_ONE_BEFORE };

struct pool_item {
    text_ref offset;
    text_field field;
    int number;
    bool written = false;
    replaced_role role = DROPPED;  // for field NO_FIELD
    text_field kind = NO_FIELD;
    int record = 0;
};

// Which record a text section's text lines go to, and whether they join.
struct record_state {
    int current;
    bool started = false;
    bool ready_for(int n) const { return current == n && !started; }
};

struct text_writer {
    explicit text_writer(writer& out) : w(out) {}
    writer& w;
    std::vector<pool_item> items;
    std::vector<size_t> index[NO_FIELD];  // where each record's text lies among the items
    record_state show{0}, location{-1}, object{0};
    std::vector<std::string> inexact;  // the texts not written exactly, named

    // Whether the text `field` of record n lies further on, not written yet.
    bool pending(text_field field, int n) const {
        const std::vector<size_t>& at = index[field];
        return n >= 0 && size_t(n) < at.size() && at[size_t(n)] != SIZE_MAX && !items[at[size_t(n)]].written;
    }
};

std::string field_name(text_field field, int n) {
    std::string number = std::to_string(n);
    switch (field) {
    case SYSMSG_TEXT: return "system message " + number;
    case DIRECTION_NAME: return "the name of direction " + number;
    case MESSAGE_TEXT: return "message " + number;
    case SHOW_PICTURE: return "the picture of show " + number;
    case SHOW_TEXT: return "the text of show " + number;
    case LOCATION_NAME: return "the name of location " + number;
    case LOCATION_PICTURE: return "the picture of location " + number;
    case LOCATION_DESCRIPTION: return "the description of location " + number;
    case OBJECT_NAME: return "the name of object " + number;
    case OBJECT_EXAMINE: return "the examine text of object " + number;
    case NO_FIELD: case COPY: break;
    }
    return "a replaced text";
}

// A text that no record of its kind can be given back: said, and counted.
void note_unwritable(text_writer& t, text_field field, int n) {
    std::string name = field_name(field, n);
    t.inexact.push_back(name);
    std::fprintf(t.w.out, "| %s is not written: no source line gives it to its record\n", name.c_str());
}

// Every text of the pool, in pool order: the texts records refer to, and
// those no record refers to any more. Texts of records no definition line
// can make are said instead.
std::vector<pool_item> pool_items(text_writer& t) {
    std::vector<pool_item> items;
    std::vector<bool> referred(db.pool_cursor, false);
    auto add = [&](text_ref offset, text_field field, int number) {
        if (!offset) return;
        items.push_back({offset, field, number});
        if (offset < referred.size()) referred[offset] = true;
    };
    auto unwritable = [&](text_ref offset, text_field field, int number) {
        if (offset) note_unwritable(t, field, number);
    };
    unwritable(db.system_messages[0], SYSMSG_TEXT, 0);
    for (int n = 1; n < SYSMSG_SLOTS; ++n) add(db.system_messages[n], SYSMSG_TEXT, n);
    for (int k = 1; k <= DIRECTION_COUNT; ++k) add(db.directions[k - 1], DIRECTION_NAME, k);
    for (int n = 0; n <= highest_show(); ++n) {
        const show_record& s = db.shows[size_t(n)];
        if (n == 0 || !s.picture) {  // no definition line makes it
            unwritable(s.picture, SHOW_PICTURE, n);
            unwritable(s.text, SHOW_TEXT, n);
            continue;
        }
        add(s.picture, SHOW_PICTURE, n);
        add(s.text, SHOW_TEXT, n);
    }
    for (int n = 0; n <= highest_location(); ++n) {
        const location_record& l = db.locations[size_t(n)];
        if (!l.name) {
            unwritable(l.picture, LOCATION_PICTURE, n);
            unwritable(l.description, LOCATION_DESCRIPTION, n);
            continue;
        }
        add(l.name, LOCATION_NAME, n);
        add(l.picture, LOCATION_PICTURE, n);
        add(l.description, LOCATION_DESCRIPTION, n);
    }
    for (int n = 0; n <= highest_object(); ++n) {
        const object_record& o = db.objects[size_t(n)];
        if (n == 0 || !o.name) {
            unwritable(o.name, OBJECT_NAME, n);
            unwritable(o.examine_text, OBJECT_EXAMINE, n);
            continue;
        }
        add(o.name, OBJECT_NAME, n);
        add(o.examine_text, OBJECT_EXAMINE, n);
    }
    if (highest_message() >= 0) unwritable(db.messages[0], MESSAGE_TEXT, 0);
    for (int n = 1; n <= highest_message(); ++n) add(db.messages[size_t(n)], MESSAGE_TEXT, n);
    for (text_ref at = 1; at < db.pool_cursor; at += text_ref(std::strlen(pool_text(at))) + 1)
        if (!referred[at]) items.push_back({at, NO_FIELD, 0});
    std::stable_sort(items.begin(), items.end(),
                     [](const pool_item& a, const pool_item& b) { return a.offset < b.offset; });
    return items;
}

// A noun field that reads as 0: no number, no noun word.
std::string no_noun_word() {
    std::string word = "0";
    while (word.size() < 8 && find_noun_number(word.c_str())) word += '0';
    return word;
}

// What follows a location's picture on its definition line: flags and exits.
std::string location_fields(int n) {
    const location_record& l = db.locations[size_t(n)];
    std::string fields = "," + std::to_string(l.flags);
    int given = DIRECTION_COUNT;
    while (given > 0 && l.exits[given - 1] == 0) --given;
    for (int k = 0; k < given; ++k) fields += "," + std::to_string(l.exits[k]);
    return fields;
}

// What follows an object's name on its definition line.
std::string object_fields(int n) {
    const object_record& o = db.objects[size_t(n)];
    std::string fields = "," + std::to_string(o.initial_location) + "," + std::to_string(o.flags);
    if (o.noun != n) fields += "," + (o.noun ? std::to_string(o.noun) : no_noun_word());
    return fields;
}

constexpr size_t LINE_ROOM = SOURCE_LINE_PIECE;

// A text (0: an empty one) as the field of a definition line with `used`
// bytes around it.
written_text field_pieces(text_ref text, size_t used) {
    text_layout layout;
    layout.first_room = LINE_ROOM - std::min(used, LINE_ROOM - 1);
    layout.in_field = true;
    return text_pieces(text ? pool_text(text) : "", layout);
}

// A text that fills the rest of a definition line after `head`: wrapped for
// messages, on one line (as long as the reader takes) for the others.
written_text rest_of_line_pieces(text_ref text, const std::string& head, bool wrap) {
    text_layout layout;
    layout.first_room = LINE_ROOM - head.size();
    layout.first_aim = !wrap ? layout.first_room : 76 > head.size() + 20 ? 76 - head.size() : 20;
    layout.wrap = wrap;
    return text_pieces(pool_text(text), layout);
}

// The lines after the first, where every text line joins the text stored last.
void put_joined_lines(text_writer& t, const written_text& text) {
    if (text.lines.size() < 2) return;
    open_section(t.w, MESSAGES);
    for (size_t i = 1; i < text.lines.size(); ++i) put_line(t.w, text.lines[i]);
}

// A text no record refers to is only written when it comes back exactly;
// every other text is written in any case.
bool may_write(bool exact, text_field field) { return exact || field != NO_FIELD; }

// Writing a record's text not exactly is said above its lines and counted.
void say_if_inexact(text_writer& t, bool exact, text_field field, int n) {
    if (exact || field == NO_FIELD || field == COPY) return;
    std::string name = field_name(field, n);
    t.inexact.push_back(name);
    std::fprintf(t.w.out, "| %s holds bytes no source line can hold: each is written as ?\n", name.c_str());
}

// "#n,text": a system message, a direction's name or a message, whose text
// is all of the rest of the line. `field` names it (NO_FIELD: replaced).
bool define_numbered(text_writer& t, text_section section, int n, text_ref text, text_field field) {
    std::string head = "#" + std::to_string(n) + ",";
    written_text pieces = rest_of_line_pieces(text, head, section == MESSAGES);
    if (!may_write(pieces.exact, field)) return false;
    open_section(t.w, section);
    say_if_inexact(t, pieces.exact, field, n);
    put_line(t.w, head + pieces.lines[0]);
    put_joined_lines(t, pieces);
    return true;
}

// "#n,picture".
bool define_show(text_writer& t, int n, text_ref picture, text_field field) {
    std::string head = "#" + std::to_string(n) + ",";
    written_text pieces = field_pieces(picture, head.size());
    if (!may_write(pieces.exact, field)) return false;
    open_section(t.w, SHOWS);
    say_if_inexact(t, pieces.exact, field, n);
    put_line(t.w, head + pieces.lines[0]);
    t.show = {n};
    put_joined_lines(t, pieces);
    return true;
}

// "#n,name,picture,flags,exits": the picture (0: an empty field, which
// leaves the picture as it was) goes on the line only after a name that
// needs no line after it; an empty picture, which the field cannot give, is
// written as "?". Texts named NO_FIELD are written only when exact.
bool define_location(text_writer& t, int n, text_ref name, text_field name_field, text_ref picture,
                     text_field picture_field) {
    std::string head = "#" + std::to_string(n) + ",";
    std::string fields = location_fields(n);
    written_text name_pieces = field_pieces(name, head.size() + 2 + fields.size() + (picture ? 1 : 0));
    if (picture && name_pieces.lines.size() > 1) return false;
    written_text picture_pieces;
    if (picture) {
        picture_pieces = field_pieces(picture, head.size() + name_pieces.lines[0].size() + 1 + fields.size());
        if (picture_pieces.lines[0].empty()) picture_pieces = {{"?"}, false};
    }
    if (!may_write(name_pieces.exact, name_field) || (picture && !may_write(picture_pieces.exact, picture_field)))
        return false;
    open_section(t.w, LOCATIONS);
    say_if_inexact(t, name_pieces.exact, name_field, n);
    if (picture) say_if_inexact(t, picture_pieces.exact, picture_field, n);
    put_line(t.w, head + name_pieces.lines[0] + "," + (picture ? picture_pieces.lines[0] : "") + fields);
    t.location = {n};
    put_joined_lines(t, picture ? picture_pieces : name_pieces);
    return true;
}

// "#n,name,location,flags[,noun]".
bool define_object(text_writer& t, int n, text_ref name, text_field field) {
    std::string head = "#" + std::to_string(n) + ",";
    std::string fields = object_fields(n);
    written_text pieces = field_pieces(name, head.size() + fields.size());
    if (!may_write(pieces.exact, field)) return false;
    open_section(t.w, OBJECTS);
    say_if_inexact(t, pieces.exact, field, n);
    put_line(t.w, head + pieces.lines[0] + fields);
    t.object = {n};
    put_joined_lines(t, pieces);
    return true;
}

// A record's text: its first line starts it, the lines after it join on.
bool write_record_text(text_writer& t, text_section section, record_state& state, text_ref text,
                       text_field field, int n) {
    text_layout layout;
    layout.first_aim = 76;
    layout.wrap = true;
    layout.starts_line = true;
    written_text pieces = text_pieces(pool_text(text), layout);
    if (!may_write(pieces.exact, field)) return false;
    open_section(t.w, section);
    say_if_inexact(t, pieces.exact, field, n);
    for (const std::string& line : pieces.lines) put_line(t.w, line);
    state.started = true;
    return true;
}

// A location's name, with its picture when that follows it in the pool.
// A picture still to be written that cannot go on the name's line goes on a
// definition of its own first: the name's definition must be the last.
void write_location_name(text_writer& t, size_t i) {
    int n = t.items[i].number;
    text_ref name = t.items[i].offset;
    bool picture_due = t.pending(LOCATION_PICTURE, n);
    size_t p = picture_due ? t.index[LOCATION_PICTURE][size_t(n)] : SIZE_MAX;
    if (picture_due && p == i + 1 &&
        define_location(t, n, name, LOCATION_NAME, t.items[p].offset, LOCATION_PICTURE)) {
        t.items[p].written = true;
        return;
    }
    if (picture_due) {
        define_location(t, n, name, COPY, t.items[p].offset, LOCATION_PICTURE) ||
            define_location(t, n, 0, COPY, t.items[p].offset, LOCATION_PICTURE);
        t.items[p].written = true;
    }
    define_location(t, n, name, LOCATION_NAME, 0, NO_FIELD);
}

// The section a text belongs to: the kind of record it is part of.
text_section section_of(text_field field) {
    switch (field) {
    case SYSMSG_TEXT: return SYSMSG;
    case DIRECTION_NAME: return DIRECTIONS;
    case MESSAGE_TEXT: return MESSAGES;
    case SHOW_PICTURE: case SHOW_TEXT: return SHOWS;
    case LOCATION_NAME: case LOCATION_PICTURE: case LOCATION_DESCRIPTION: return LOCATIONS;
    case OBJECT_NAME: case OBJECT_EXAMINE: return OBJECTS;
    case NO_FIELD: case COPY: break;
    }
    return NO_SECTION;
}

bool is_definition_field(text_field field) {
    return field == SYSMSG_TEXT || field == DIRECTION_NAME || field == MESSAGE_TEXT || field == SHOW_PICTURE ||
           field == LOCATION_NAME || field == OBJECT_NAME;
}

// The text of record n of a section of records, as a field.
text_field text_field_of(text_section section) {
    return section == SHOWS ? SHOW_TEXT : section == LOCATIONS ? LOCATION_DESCRIPTION : OBJECT_EXAMINE;
}

// Whether text `field` of record n lies after item i.
bool lies_after(const text_writer& t, text_field field, int n, size_t i) {
    const std::vector<size_t>& at = t.index[field];
    return n >= 0 && size_t(n) < at.size() && at[size_t(n)] != SIZE_MAX && at[size_t(n)] > i;
}

// Guesses which definition stored each replaced text, the way the source
// must have. What counts is that each is written again where it lies, by a
// definition that a later one replaces, and that every record's text finds
// its record defined: first, a record's text with no definition of its
// section since its own was preceded by a replaced definition of that
// record; then a text replaced just before a record's own definition was
// that record's earlier definition (two of them, before a location, object
// or show whose text comes later: the definition and its text).
void place_replaced_texts(text_writer& t) {
    std::vector<pool_item>& items = t.items;
    // A location's name and picture lie side by side.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const pool_item& next = items[i + 1];
        if (items[i].field == NO_FIELD && next.field == LOCATION_PICTURE &&
            lies_after(t, LOCATION_NAME, next.number, i + 1)) {
            items[i].role = DEFINITION_AND_NEXT;
            items[i].kind = LOCATION_NAME;
            items[i].record = next.number;
        }
    }
    for (size_t j = 0; j < items.size(); ++j) {
        text_section section = section_of(items[j].field);
        if (section != SHOWS && section != LOCATIONS && section != OBJECTS) continue;
        if (items[j].field != text_field_of(section)) continue;
        // Back to the last text of the section: the record's own definition
        // leaves nothing to do; after anything else the nearest replaced
        // text not placed yet was the definition.
        pool_item* replaced = nullptr;
        bool defined = false;
        for (size_t k = j; k-- > 0;) {
            pool_item& before = items[k];
            text_field kind = before.field != NO_FIELD ? before.field : before.kind;
            if (section_of(kind) == section) {
                defined = before.field != NO_FIELD && is_definition_field(before.field) &&
                          before.number == items[j].number;
                break;
            }
            if (!replaced && before.field == NO_FIELD && before.role == DROPPED) replaced = &before;
        }
        if (defined || !replaced) continue;
        replaced->role = DEFINITION;
        replaced->kind = section == SHOWS ? SHOW_PICTURE : section == LOCATIONS ? LOCATION_NAME : OBJECT_NAME;
        replaced->record = items[j].number;
    }
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        pool_item& item = items[i];
        const pool_item& next = items[i + 1];
        if (item.field != NO_FIELD || item.role != DROPPED) continue;
        if (next.field == NO_FIELD && next.role == DROPPED && i + 2 < items.size()) {
            const pool_item& after = items[i + 2];
            text_section section = section_of(after.field);
            bool record = is_definition_field(after.field) &&
                          (section == SHOWS || section == LOCATIONS || section == OBJECTS);
            if (record && (lies_after(t, text_field_of(section), after.number, i + 2) ||
                           (section == LOCATIONS && lies_after(t, LOCATION_PICTURE, after.number, i + 2)))) {
                item.role = DEFINITION_AND_NEXT;
                item.kind = after.field;
                item.record = after.number;
                items[i + 1].role = WITH_THE_ONE_BEFORE;
                items[i + 1].kind = after.field;
                ++i;
            }
            continue;
        }
        if (is_definition_field(next.field)) {
            item.role = DEFINITION;
            item.kind = next.field;
            item.record = next.number;
        } else if (next.field == LOCATION_PICTURE && lies_after(t, LOCATION_NAME, next.number, i + 1)) {
            item.role = DEFINITION_AND_NEXT;
            item.kind = LOCATION_NAME;
            item.record = next.number;
        }
    }
    // What is left was replaced a little later, by the next definition not
    // preceded by anything else of its section.
    constexpr size_t LOOK_AHEAD = 64;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].field != NO_FIELD || items[i].role != DROPPED) continue;
        bool seen[SECTION_COUNT] = {};  // by section
        for (size_t j = i + 1; j < items.size() && j <= i + LOOK_AHEAD; ++j) {
            text_field kind = items[j].field != NO_FIELD ? items[j].field : items[j].kind;
            text_section section = section_of(kind);
            if (items[j].field != NO_FIELD && is_definition_field(kind) && !seen[section]) {
                items[i].role = DEFINITION;
                items[i].kind = kind;
                items[i].record = items[j].number;
                break;
            }
            seen[section] = true;
        }
    }
}

// A replaced text written as the definition place_replaced_texts chose for
// it, when the record's own definition still comes later to replace it.
void write_replaced(text_writer& t, size_t i) {
    pool_item& item = t.items[i];
    int n = item.record;
    text_ref text = item.offset;
    if (item.role == DROPPED || item.role == WITH_THE_ONE_BEFORE) return;
    if (item.role == DEFINITION) {
        switch (item.kind) {
        case SYSMSG_TEXT: define_numbered(t, SYSMSG, n, text, NO_FIELD); break;
        case DIRECTION_NAME: define_numbered(t, DIRECTIONS, n, text, NO_FIELD); break;
        case MESSAGE_TEXT: define_numbered(t, MESSAGES, n, text, NO_FIELD); break;
        case SHOW_PICTURE:
            if (t.pending(SHOW_PICTURE, n)) define_show(t, n, text, NO_FIELD);
            break;
        case LOCATION_NAME:
            if (t.pending(LOCATION_NAME, n)) define_location(t, n, text, NO_FIELD, 0, NO_FIELD);
            break;
        case OBJECT_NAME:
            if (t.pending(OBJECT_NAME, n)) define_object(t, n, text, NO_FIELD);
            break;
        default: break;
        }
        return;
    }
    // The definition and the text after it: the record's text, or (for a
    // location) its picture.
    if (i + 1 >= t.items.size() || t.items[i + 1].written) return;
    pool_item& next = t.items[i + 1];
    bool done = false;
    if (next.field == LOCATION_PICTURE) {
        done = t.pending(LOCATION_NAME, n) && define_location(t, n, text, NO_FIELD, next.offset, LOCATION_PICTURE);
    } else if (item.kind == SHOW_PICTURE && t.pending(SHOW_PICTURE, n) && t.pending(SHOW_TEXT, n)) {
        done = define_show(t, n, text, NO_FIELD) && write_record_text(t, SHOWS, t.show, next.offset, NO_FIELD, n);
    } else if (item.kind == LOCATION_NAME && t.pending(LOCATION_NAME, n) && t.pending(LOCATION_DESCRIPTION, n)) {
        done = define_location(t, n, text, NO_FIELD, 0, NO_FIELD) &&
               write_record_text(t, LOCATIONS, t.location, next.offset, NO_FIELD, n);
    } else if (item.kind == LOCATION_NAME && t.pending(LOCATION_NAME, n) && pool_text(next.offset)[0]) {
        done = define_location(t, n, text, NO_FIELD, next.offset, NO_FIELD);
    } else if (item.kind == OBJECT_NAME && t.pending(OBJECT_NAME, n) && t.pending(OBJECT_EXAMINE, n)) {
        done = define_object(t, n, text, NO_FIELD) && write_record_text(t, OBJECTS, t.object, next.offset, NO_FIELD, n);
    }
    if (done) next.written = true;
}

void write_texts(text_writer& t) {
    t.items = pool_items(t);
    for (size_t i = 0; i < t.items.size(); ++i) {
        const pool_item& item = t.items[i];
        if (item.field == NO_FIELD) continue;
        std::vector<size_t>& at = t.index[item.field];
        if (at.size() <= size_t(item.number)) at.resize(size_t(item.number) + 1, SIZE_MAX);
        if (at[size_t(item.number)] == SIZE_MAX) at[size_t(item.number)] = i;
    }
    place_replaced_texts(t);
    for (size_t i = 0; i < t.items.size(); ++i) {
        pool_item& item = t.items[i];
        if (item.written) continue;
        item.written = true;
        int n = item.number;
        text_ref text = item.offset;
        switch (item.field) {
        case NO_FIELD: write_replaced(t, i); break;
        case COPY: break;
        case SYSMSG_TEXT: define_numbered(t, SYSMSG, n, text, item.field); break;
        case DIRECTION_NAME: define_numbered(t, DIRECTIONS, n, text, item.field); break;
        case MESSAGE_TEXT: define_numbered(t, MESSAGES, n, text, item.field); break;
        case SHOW_PICTURE: define_show(t, n, text, item.field); break;
        case SHOW_TEXT:
            if (!t.show.ready_for(n)) define_show(t, n, db.shows[size_t(n)].picture, COPY);
            write_record_text(t, SHOWS, t.show, text, item.field, n);
            break;
        case LOCATION_NAME: write_location_name(t, i); break;
        case LOCATION_PICTURE:  // before the name: a definition of its own
            define_location(t, n, db.locations[size_t(n)].name, COPY, text, item.field) ||
                define_location(t, n, 0, COPY, text, item.field);
            break;
        case LOCATION_DESCRIPTION:
            if (!t.location.ready_for(n)) define_location(t, n, db.locations[size_t(n)].name, COPY, 0, NO_FIELD);
            write_record_text(t, LOCATIONS, t.location, text, item.field, n);
            break;
        case OBJECT_NAME: define_object(t, n, text, item.field); break;
        case OBJECT_EXAMINE:
            if (!t.object.ready_for(n)) define_object(t, n, db.objects[size_t(n)].name, COPY);
            write_record_text(t, OBJECTS, t.object, text, item.field, n);
            break;
        }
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
    const rule_table& records = table == EVENTS_TABLE ? db.events : db.actions;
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

int write_source(FILE* out, const char* origin, decompile_report* report) {
    writer w{out};
    std::fprintf(out, "| %s, written back by quv --decompile\n\n", origin);
    write_settings(w);
    text_writer texts(w);
    write_texts(texts);
    write_vocabulary(w, SECTION_VERBS, db.verbs);
    write_vocabulary(w, SECTION_NOUNS, db.nouns);
    write_variables(w);
    write_rules(w, SECTION_EVENTS, EVENTS_TABLE);
    write_rules(w, SECTION_ACTIONS, ACTIONS_TABLE);
    if (report) {
        report->inexact_records = w.inexact;
        report->inexact_texts = texts.inexact;
    }
    return w.inexact + int(texts.inexact.size());
}
