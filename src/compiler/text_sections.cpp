// SPDX-License-Identifier: GPL-2.0-or-later
// The sections whose definitions are a number and a text: [Sysmsg],
// [Directions] and [Messages].
#include "../database/language_surface.h"
#include "compiler.h"

namespace {

// Reads a definition line "#n,text" (further commas belong to the text) and
// stores the text: LINE_ACCEPTED with *number and *stored set, for the caller
// to place. A number outside lowest..highest is refused (WARNING_REFUSED), and
// so is a line with a number but no "," and so no text at all, so a missing
// comma is pointed out rather than silently clearing a text. A full pool is
// ERROR_POOL_FULL: the text would otherwise be missing without a word.
int store_definition(char* line, source_section section, int* number, text_ref* stored) {
    char* cursor = line + 1;
    *number = read_atoi(next_field(&cursor, ','));
    const record_format& f = *record_format_of(section);
    if (*number < f.lowest || *number > f.highest) return WARNING_REFUSED;
    if (!cursor) return WARNING_REFUSED;
    *stored = pool_append(cursor, 0);
    return *stored ? LINE_ACCEPTED : ERROR_POOL_FULL;
}

}  // namespace

// "#n,text" into system message slot n (1..31).
int parse_sysmsg_line(char* line) {
    if (line[0] != '#') return WARNING_REFUSED;
    int number = 0;
    text_ref text = 0;
    int code = store_definition(line, SECTION_SYSMSG, &number, &text);
    if (code == LINE_ACCEPTED) db.system_messages[number] = text;
    return code;
}

// "#n,name" into direction n (1..10).
int parse_direction_line(char* line) {
    if (line[0] != '#') return WARNING_REFUSED;
    int number = 0;
    text_ref name = 0;
    int code = store_definition(line, SECTION_DIRECTIONS, &number, &name);
    if (code == LINE_ACCEPTED) db.directions[number - 1] = name;
    return code;
}

// "#n,text" defines message n (1..32766); any other line is joined to the
// text stored last, whichever record that belongs to.
int parse_message_line(char* line) {
    if (line[0] != '#') return pool_append(line, 1) ? LINE_ACCEPTED : ERROR_POOL_FULL;
    int number = 0;
    text_ref text = 0;
    int code = store_definition(line, SECTION_MESSAGES, &number, &text);
    if (code == LINE_ACCEPTED) {
        grow_table(db.messages, number);
        db.messages[size_t(number)] = text;
    }
    return code;
}
