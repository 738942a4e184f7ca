// SPDX-License-Identifier: GPL-2.0-or-later
// String helpers shared by every subsystem.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "strings.h"

// Compares, splits, copies and formats C strings for the rest of the program. The compares fold
// only A-Z through one helper, so the locale has no effect on them. Fixed-size name fields are
// zero padded and may lack a terminator, which is why the code that reads or writes them takes a
// size. The field splitter and the word copy write into the caller's memory, while the path, trim
// and printf helpers build new values.
static int lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int compare_nocase_n(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        // Bytes from 128 up count as negative: 0xE9 against 'a' gives -23 - 97 = -120.
        if (ca != cb) return int(static_cast<signed char>(ca)) - int(static_cast<signed char>(cb));
        if (ca == 0) return 0;  // both end here
    }
    return 0;
}

bool starts_with_nocase(const char* text, const char* prefix) {
    return compare_nocase_n(text, prefix, int(std::strlen(prefix))) == 0;
}

int compare_nocase(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return int(static_cast<signed char>(ca)) - int(static_cast<signed char>(cb));
        if (ca == 0) return 0;
    }
}

// Overwrites the caller's buffer. Empty fields are kept: "a,,b" gives "a", "" and "b", then
// nullptr.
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

// What int(strtol(text, nullptr, 10)) gives, without the library's locale
// and error machinery, which cost more than the number on every field of a
// source: blanks (as isspace knows them in the C locale), a sign, digits; a
// value beyond long is held at LONG_MAX or LONG_MIN; the low 32 bits count.
int read_atoi(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The magnitude of LONG_MIN is one more than LONG_MAX; subtracting as unsigned avoids signed
    // overflow.
    const unsigned long limit = negative ? 0UL - (unsigned long)LONG_MIN : (unsigned long)LONG_MAX;
    unsigned long value = 0;
    bool held = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned long digit = (unsigned long)(*p - '0');
        // Tested before multiplying, so value * 10 + digit can't pass the limit. Once held, the
        // remaining digits are only skipped.
        if (held || value > (limit - digit) / 10) {
            held = true;
            continue;
        }
        value = value * 10 + digit;
    }
    long result = held ? (negative ? LONG_MIN : LONG_MAX) : (negative ? (long)(0UL - value) : (long)value);
    // Keeps the low 32 bits: with a 64-bit long, 4294967297 gives 1 and a value held at LONG_MAX
    // gives -1.
    return int(result);
}

void copy_word(char* field, const char* text, int size) {
    int i = 0;
    for (; i < size && text[i]; ++i) field[i] = text[i];
    for (; i < size; ++i) field[i] = 0;
}

std::string field_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

size_t file_name_start(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string folder_part(std::string_view path) { return std::string(path.substr(0, file_name_start(path))); }

std::string trimmed(std::string_view text, const char* blanks) {
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    // A non-blank character is known to exist here, so the backward search can't fail.
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string string_vprintf(const char* pattern, va_list arguments) {
    va_list again;
    // The measuring pass uses up the argument list, so the writing pass needs its own copy.
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, pattern, arguments);
    // A formatting error gives a negative length, which ends as an empty string.
    std::string out(size_t(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), pattern, again);
    va_end(again);
    out.pop_back();  // the terminator vsnprintf needed room for
    return out;
}

std::string string_printf(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string out = string_vprintf(pattern, arguments);
    va_end(arguments);
    return out;
}
