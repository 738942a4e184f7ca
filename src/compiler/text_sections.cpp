// The sections whose definitions are a number and a text: [Sysmsg],
// [Directions] and [Messages].
#include "compiler.h"

namespace {

// Splits a definition line "#n,text": *number is n, *text the whole rest
// after the first "," (further commas belong to it), or nullptr when the line
// has no ",".
void split_numbered_text(char* line, int* number, char** text) {
    char* cursor = line + 1;
    *number = read_atoi(next_field(&cursor, ','));
    *text = cursor;
}

// Stores a definition's text into *slot. A line with a number but no "," has
// no text at all: it is refused (1) and the slot keeps what it had, so a
// missing comma is pointed out rather than silently clearing a text. A full
// pool is error 2: the text would otherwise be missing without a word.
int store_definition(char* line, int lowest, int highest, text_ref* slot_table, int slot_offset) {
    int number = 0;
    char* text = nullptr;
    split_numbered_text(line, &number, &text);
    if (number < lowest || number > highest) return 1;
    if (!text) return 1;
    text_ref stored = pool_append(text, 0);
    if (!stored) return -2;
    slot_table[number - slot_offset] = stored;
    return 0;
}

}  // namespace

// "#n,text" into system message slot n (1..31).
int parse_sysmsg_line(char* line) {
    if (line[0] != '#') return 1;
    return store_definition(line, 1, SYSMSG_SLOTS - 1, db.system_messages, 0);
}

// "#n,name" into direction n (1..10).
int parse_direction_line(char* line) {
    if (line[0] != '#') return 1;
    return store_definition(line, 1, DIRECTION_COUNT, db.directions, 1);
}

// "#n,text" defines message n (1..32766); any other line is joined to the
// text stored last, whichever record that belongs to.
int parse_message_line(char* line) {
    if (line[0] != '#') return pool_append(line, 1) ? 0 : -2;
    int number = 0;
    char* text = nullptr;
    split_numbered_text(line, &number, &text);
    if (number < 1 || number > 32766) return 1;
    if (!text) return 1;
    text_ref stored = pool_append(text, 0);
    if (!stored) return -2;
    grow_table(db.messages, number);
    db.messages[size_t(number)] = stored;
    return 0;
}
