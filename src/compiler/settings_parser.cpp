// SPDX-License-Identifier: GPL-2.0-or-later
// The [System] section: one "Key=value" setting per line.
#include <cstring>
#include <iterator>

#include "../database/language_surface.h"
#include "compiler.h"

namespace {

// A text setting always holds exactly what was given last, even an empty
// value, and its field always ends in a terminator.
int set_text(char* field, int size, const char* value) {
    copy_word(field, value, size - 1);
    field[size - 1] = 0;
    return LINE_ACCEPTED;
}

int set_nonzero(int16_t* setting, const char* value) {
    int number = read_atoi(value);
    if (number == 0) return WARNING_REFUSED;
    *setting = int16_t(number);
    return LINE_ACCEPTED;
}

int set_letters(const char* value) {
    if (value[0] == 0 || value[1] == 0) return WARNING_REFUSED;
    db.yes_letter = value[0];
    db.no_letter = value[1];
    return LINE_ACCEPTED;
}

int set_switch(int16_t* setting, const char* value) {
    if (value[0] == '0' || value[0] == 'n') {
        *setting = 0;
    } else if (value[0] == '1' || value[0] == 'y') {
        *setting = 1;
    } else {
        return WARNING_REFUSED;
    }
    return LINE_ACCEPTED;
}

int set_colour(int16_t* setting, const char* value, int lowest, int highest) {
    int number = read_atoi(value);
    if (number < lowest || number > highest) return WARNING_REFUSED;
    *setting = int16_t(number);
    return LINE_ACCEPTED;
}

// Whether the value is the one letter `letter`, blanks after it allowed.
bool is_only(const char* value, char letter) {
    if (value[0] != letter) return false;
    for (const char* p = value + 1; *p; ++p)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

// A value beginning with a lower-case "w" translates the Windows accented
// letters; the value "u" alone reads UTF-8; anything else turns the
// translation off ("utf-8" too).
int set_charset(int* translation, const char* value) {
    if (translation)
        *translation = value[0] == 'w' ? CHARSET_WINDOWS : is_only(value, 'u') ? CHARSET_UTF8 : CHARSET_NONE;
    return LINE_ACCEPTED;
}

// Applies the value (what follows the key's "=", to the end of the line).
int apply_setting(const system_setting& k, const char* value, int* translation) {
    switch (k.kind) {
    case SET_TEXT: return set_text(k.text(db), k.size, value);
    case SET_NONZERO: return set_nonzero(k.number(db), value);
    case SET_LETTERS: return set_letters(value);
    case SET_SWITCH: return set_switch(k.number(db), value);
    case SET_COLOUR: return set_colour(k.number(db), value, k.lowest, k.highest);
    case SET_CHARSET: return set_charset(translation, value);
    }
    return WARNING_REFUSED;
}

}  // namespace

// Sets one setting from its line. "CharSet=" switches the reader's
// translation for the rest of the current file. LINE_ACCEPTED, or
// WARNING_REFUSED for a value the setting refuses or a line with no known key.
int parse_system_line(char* line, int* translation) {
    const system_setting* k = setting_of_line(line);
    return k ? apply_setting(*k, line + std::strlen(k->key), translation) : WARNING_REFUSED;
}

const char* system_setting_key(int index) {
    return index >= 0 && size_t(index) < std::size(SYSTEM_SETTINGS) ? SYSTEM_SETTINGS[index].key : nullptr;
}
