// The [System] section: one "Key=value" setting per line.
#include <cstring>
#include <iterator>

#include "compiler.h"

namespace {

enum setting_kind {
    SET_TEXT,     // the first size-1 characters of the value, zero padded
    SET_NONZERO,  // a number; 0, or no number at all, is refused
    SET_LETTERS,  // the yes and the no letter, the value's first two characters
    SET_SWITCH,   // "0" or "n" off, "1" or "y" on, exactly these characters
    SET_COLOUR,   // a colour index 0..15
    SET_CHARSET,  // the reader's translation: a lower-case "w...", "u" alone, else off
};

struct system_key {
    const char* key;  // with its "=", tried as a prefix of the line, case ignored
    setting_kind kind;
    void* field;      // char[size] for SET_TEXT, int16_t for the numbers, else unused
    int size;         // SET_TEXT: the field's size, terminator included
};

// Tried in this order; the first key the line starts with decides.
const system_key SYSTEM_KEYS[] = {
    {"Title=", SET_TEXT, db.Title, int(sizeof db.Title)},
    {"StartLocation=", SET_NONZERO, &db.StartLocation, 0},
    {"MaxItems=", SET_NONZERO, &db.MaxItems, 0},
    {"Boolean=", SET_LETTERS, nullptr, 0},
    {"Prompt=", SET_TEXT, db.Prompt, int(sizeof db.Prompt)},
    {"ShowExits=", SET_SWITCH, &db.ShowExits, 0},
    {"ImagePath=", SET_TEXT, db.ImagePath, int(sizeof db.ImagePath)},
    {"StatusLine=", SET_TEXT, db.StatusLine, int(sizeof db.StatusLine)},
    {"BgColor=", SET_COLOUR, &db.BgColor, 0},
    {"FgColor=", SET_COLOUR, &db.FgColor, 0},
    {"CharSet=", SET_CHARSET, nullptr, 0},
};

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

int set_colour(int16_t* setting, const char* value) {
    int number = read_atoi(value);
    if (number < 0 || number > 15) return WARNING_REFUSED;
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
int apply_setting(const system_key& k, const char* value, int* translation) {
    int16_t* number = static_cast<int16_t*>(k.field);
    switch (k.kind) {
    case SET_TEXT: return set_text(static_cast<char*>(k.field), k.size, value);
    case SET_NONZERO: return set_nonzero(number, value);
    case SET_LETTERS: return set_letters(value);
    case SET_SWITCH: return set_switch(number, value);
    case SET_COLOUR: return set_colour(number, value);
    case SET_CHARSET: return set_charset(translation, value);
    }
    return WARNING_REFUSED;
}

}  // namespace

// Sets one setting from its line. "CharSet=" switches the reader's
// translation for the rest of the current file. LINE_ACCEPTED, or
// WARNING_REFUSED for a value the setting refuses or a line with no known key.
int parse_system_line(char* line, int* translation) {
    for (const system_key& k : SYSTEM_KEYS) {
        int length = int(std::strlen(k.key));
        if (compare_nocase_n(line, k.key, length) == 0) return apply_setting(k, line + length, translation);
    }
    return WARNING_REFUSED;
}

const char* system_setting_key(int index) {
    return index >= 0 && size_t(index) < std::size(SYSTEM_KEYS) ? SYSTEM_KEYS[index].key : nullptr;
}
