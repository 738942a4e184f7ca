// String helpers shared by every subsystem.
#include <cstdlib>
#include <cstring>

#include "database.h"

static int lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int compare_nocase_n(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return int(static_cast<signed char>(ca)) - int(static_cast<signed char>(cb));
        if (ca == 0) return 0;  // both end here
    }
    return 0;
}

int compare_nocase(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return int(static_cast<signed char>(ca)) - int(static_cast<signed char>(cb));
        if (ca == 0) return 0;
    }
}

char* next_field(char** cursor, char separator) {
    char* field = *cursor;
    if (!field) return nullptr;
    char* end = std::strchr(field, separator);
    if (end) {
        *end = 0;
        *cursor = end + 1;
    } else {
        *cursor = nullptr;
    }
    return field;
}

int read_atoi(const char* text) { return int(std::strtol(text, nullptr, 10)); }

void copy_word(char* field, const char* text, int size) {
    int i = 0;
    for (; i < size && text[i]; ++i) field[i] = text[i];
    for (; i < size; ++i) field[i] = 0;
}
