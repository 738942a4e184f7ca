// SPDX-License-Identifier: GPL-2.0-or-later
// The sections whose records carry a text written on the lines after their
// definition: [Shows] (or [Intro]), [Locations] and [Objects].
#include "../database/language_surface.h"
#include "compiler.h"

namespace {

// The number of a definition line "#n,...": cursor is left after the first ",".
int definition_number(char* line, char** cursor) {
    *cursor = line + 1;
    return read_atoi(next_field(cursor, ','));
}

// The record a definition line defines: number `number` (in the section's
// range) becomes the current record, and the table grows to hold it. Null,
// with no current record, for a number out of range.
template <class T>
T* defined_record(text_continuation& state, std::vector<T>& table, int number, source_section section) {
    const record_format& f = *record_format_of(section);
    if (number < f.lowest || number > f.highest) {
        state.current = state.none;
        return nullptr;
    }
    state.current = number;
    grow_table(table, number);
    return &table[size_t(number)];
}

// A text line: the first after a definition becomes the record's text, later
// ones are joined to the text stored last. ERROR_POOL_FULL when the pool is full.
int add_text_line(text_continuation& state, char* line, text_ref* text) {
    if (!state.text_started) {
        text_ref stored = pool_append(line, 0);
        if (!stored) return ERROR_POOL_FULL;
        *text = stored;
    } else if (!pool_append(line, 1)) {
        return ERROR_POOL_FULL;
    }
    state.text_started = true;
    return LINE_ACCEPTED;
}

// Stores a required text field: WARNING_FIELD_MISSING when the field is
// missing, ERROR_POOL_FULL when the pool is full.
int store_field(const char* field, text_ref* text) {
    if (!field) return WARNING_FIELD_MISSING;
    text_ref stored = pool_append(field, 0);
    if (!stored) return ERROR_POOL_FULL;
    *text = stored;
    return LINE_ACCEPTED;
}

int show_definition(char* line) {
    char* cursor = nullptr;
    int number = definition_number(line, &cursor);
    show_record* defined = defined_record(source_read.show, db.shows, number, SECTION_SHOWS);
    if (!defined) return WARNING_REFUSED;
    show_record& show = *defined;
    if (int code = store_field(next_field(&cursor, ','), &show.picture)) return code;
    source_read.show.text_started = false;
    return LINE_ACCEPTED;
}

// "#n,name,picture,flags,e1,...,e10": the fields before a missing one stay
// stored (WARNING_FIELD_MISSING); an empty picture leaves the picture as it was.
int location_definition(char* line) {
    char* cursor = nullptr;
    int number = definition_number(line, &cursor);
    location_record* defined = defined_record(source_read.location, db.locations, number, SECTION_LOCATIONS);
    if (!defined) return WARNING_REFUSED;
    location_record& location = *defined;
    if (int code = store_field(next_field(&cursor, ','), &location.name)) return code;
    const char* picture = next_field(&cursor, ',');
    if (!picture) return WARNING_FIELD_MISSING;
    if (picture[0] && store_field(picture, &location.picture)) return ERROR_POOL_FULL;
    const char* flags = next_field(&cursor, ',');
    if (!flags) return WARNING_FIELD_MISSING;
    location.flags = int16_t(read_atoi(flags));
    for (int k = 0; k < DIRECTION_COUNT && cursor; ++k)
        location.exits[k] = int16_t(read_atoi(next_field(&cursor, ',')));
    source_read.location.text_started = false;
    return LINE_ACCEPTED;
}

// "#n,name,location,flags[,noun]": the noun is a number or a noun word
// defined earlier; without it the object's noun is its own number.
int object_definition(char* line) {
    char* cursor = nullptr;
    int number = definition_number(line, &cursor);
    object_record* defined = defined_record(source_read.object, db.objects, number, SECTION_OBJECTS);
    if (!defined) return WARNING_REFUSED;
    object_record& object = *defined;
    if (int code = store_field(next_field(&cursor, ','), &object.name)) return code;
    const char* position = next_field(&cursor, ',');
    if (!position) return WARNING_FIELD_MISSING;
    object.initial_location = int16_t(read_atoi(position));
    const char* flags = next_field(&cursor, ',');
    if (!flags) return WARNING_FIELD_MISSING;
    object.flags = int16_t(read_atoi(flags));
    const char* noun = next_field(&cursor, ',');
    if (noun) {
        object.noun = int16_t(read_atoi(noun));
        if (object.noun == 0) object.noun = source_find_noun(noun);
    } else {
        object.noun = int16_t(number);
    }
    source_read.object.text_started = false;
    return LINE_ACCEPTED;
}

// The record text lines go to: none when there is no current record, or when
// the database was emptied under a remembered number.
template <class T>
T* current_record(const text_continuation& state, std::vector<T>& table) {
    if (state.current == state.none || state.current < 0 || size_t(state.current) >= table.size())
        return nullptr;
    return &table[size_t(state.current)];
}

}  // namespace

// "#n,picture" defines show n (1..32767); other lines are its text.
int parse_show_line(char* line) {
    if (line[0] == '#') return show_definition(line);
    show_record* show = current_record(source_read.show, db.shows);
    return show ? add_text_line(source_read.show, line, &show->text) : WARNING_REFUSED;
}

// A location definition; other lines are the current location's description.
int parse_location_line(char* line) {
    if (line[0] == '#') return location_definition(line);
    location_record* location = current_record(source_read.location, db.locations);
    return location ? add_text_line(source_read.location, line, &location->description) : WARNING_REFUSED;
}

// An object definition; other lines are the current object's examine text.
int parse_object_line(char* line) {
    if (line[0] == '#') return object_definition(line);
    object_record* object = current_record(source_read.object, db.objects);
    return object ? add_text_line(source_read.object, line, &object->examine_text) : WARNING_REFUSED;
}
