// The sections whose definitions are a number and a text: [Sysmsg],
// [Directions] and [Messages].
#include "compiler.h"

namespace {

// Reads a definition line "#n,text" (further commas belong to the text) and
// stores the text: 0 with *number and *stored set, for the caller to place.
// A number outside lowest..highest is refused (1), and so is a line with a
// number but no "," and so no text at all, so a missing comma is pointed out
// rather than silently clearing a text. A full pool is error 2: the text would
// otherwise be missing without a word.
int store_definition(char* line, int lowest, int highest, int* number, text_ref* stored) {
    char* cursor = line + 1;
    *number = read_atoi(next_field(&cursor, ','));
    if (*number < lowest || *number > highest) return 1;
    if (!cursor) return 1;
    *stored = pool_append(cursor, 0);
    return *stored ? 0 : -2;
}

}  // namespace

// "#n,text" into system message slot n (1..31).
int parse_sysmsg_line(char* line) {
    if (line[0] != '#') return 1;
    int number = 0;
    text_ref text = 0;
    int code = store_definition(line, 1, SYSMSG_SLOTS - 1, &number, &text);
    if (code == 0) db.system_messages[number] = text;
    return code;
}

// "#n,name" into direction n (1..10).
int parse_direction_line(char* line) {
    if (line[0] != '#') return 1;
    int number = 0;
    text_ref name = 0;
    int code = store_definition(line, 1, DIRECTION_COUNT, &number, &name);
    if (code == 0) db.directions[number - 1] = name;
    return code;
}

// "#n,text" defines message n (1..32766); any other line is joined to the
// text stored last, whichever record that belongs to.
int parse_message_line(char* line) {
    if (line[0] != '#') return pool_append(line, 1) ? 0 : -2;
    int number = 0;
    text_ref text = 0;
    int code = store_definition(line, 1, 32766, &number, &text);
    if (code == 0) {
        grow_table(db.messages, number);
        db.messages[size_t(number)] = text;
    }
    return code;
}
