// The [System] section: one "Key=value" setting per line.
#include <cstring>

#include "compiler.h"

namespace {

// A text setting holds the first size-1 characters of the value, zero padded,
// so the field is always terminated.
void set_text(char* field, int size, const char* value) {
    copy_word(field, value, size - 1);
    field[size - 1] = 0;
}

// StartLocation and MaxItems: 0, or no number at all, is refused.
int set_nonzero(int16_t* setting, const char* value) {
    int number = read_atoi(value);
    if (number == 0) return 1;
    *setting = int16_t(number);
    return 0;
}

int set_colour(int16_t* setting, const char* value) {
    int number = read_atoi(value);
    if (number < 0 || number > 15) return 1;
    *setting = int16_t(number);
    return 0;
}

// The key is tried as a prefix of the line; on a match *value is what follows
// the "=", to the end of the line.
bool key_is(const char* line, const char* key, const char** value) {
    int length = int(std::strlen(key));
    if (compare_nocase_n(line, key, length) != 0) return false;
    *value = line + length;
    return true;
}

}  // namespace

// Sets one setting from its line. "CharSet=" switches the reader's
// translation for the rest of the current file. 0 accepted, 1 refused.
int parse_system_line(char* line, int* translation) {
    const char* value = nullptr;
    if (key_is(line, "Title=", &value)) {
        set_text(db.Title, sizeof db.Title, value);
        return 0;
    }
    if (key_is(line, "StartLocation=", &value)) return set_nonzero(&db.StartLocation, value);
    if (key_is(line, "MaxItems=", &value)) return set_nonzero(&db.MaxItems, value);
    if (key_is(line, "Boolean=", &value)) {
        if (value[0] == 0 || value[1] == 0) return 1;
        db.yes_letter = value[0];
        db.no_letter = value[1];
        return 0;
    }
    if (key_is(line, "Prompt=", &value)) {
        set_text(db.Prompt, sizeof db.Prompt, value);
        return 0;
    }
    if (key_is(line, "ShowExits=", &value)) {
        if (value[0] == '0' || value[0] == 'n') {
            db.ShowExits = 0;
        } else if (value[0] == '1' || value[0] == 'y') {
            db.ShowExits = 1;
        } else {
            return 1;
        }
        return 0;
    }
    if (key_is(line, "ImagePath=", &value)) {
        set_text(db.ImagePath, sizeof db.ImagePath, value);
        return 0;
    }
    if (key_is(line, "StatusLine=", &value)) {
        set_text(db.StatusLine, sizeof db.StatusLine, value);
        return 0;
    }
    if (key_is(line, "BgColor=", &value)) return set_colour(&db.BgColor, value);
    if (key_is(line, "FgColor=", &value)) return set_colour(&db.FgColor, value);
    if (key_is(line, "CharSet=", &value)) {
        if (translation) *translation = value[0] == 'w' ? 1 : 0;
        return 0;
    }
    return 1;
}
