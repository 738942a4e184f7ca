// SPDX-License-Identifier: GPL-2.0-or-later
// String helpers shared by every subsystem: case-insensitive compares, field
// splitting and numbers, fixed name fields, the parts of a path, blanks
// trimmed, printf into a string. Defined in strings.cpp.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// Case-insensitive (A-Z only) compare of whole strings; 0 when equal, else the
// difference of the first differing (lowered) characters as signed bytes.
int compare_nocase(const char* a, const char* b);
// The same over at most n characters; 0 also when the first n agree.
int compare_nocase_n(const char* a, const char* b, int n);
// Whether text begins with prefix, case ignored as compare_nocase does.
bool starts_with_nocase(const char* text, const char* prefix);
// Splits *cursor at the next separator (replaced by NUL). Returns the field, or
// nullptr once *cursor is nullptr; *cursor becomes nullptr at the string's end.
char* next_field(char** cursor, char separator);
// Reads a decimal number the way the C library's atoi does.
int read_atoi(const char* text);
// Copies at most `size` bytes of text into a fixed name field, zero padded.
void copy_word(char* field, const char* text, int size);
// The text of a fixed, zero-padded name field, which has no terminator when
// it is full.
std::string field_text(const char* field, size_t size);
template <size_t N> std::string field_text(const char (&field)[N]) { return field_text(field, N); }

// The position just after the last "/" of a path (0 when it has none): where
// its own name begins.
size_t file_name_start(std::string_view path);
// The folder part of a path, with its "/" ("" for a bare name).
std::string folder_part(std::string_view path);

// The text without the spaces and tabs at either end; `blanks` names other
// characters to trim instead.
std::string trimmed(std::string_view text, const char* blanks = " \t");

// printf into a string, of any length.
std::string string_printf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string string_vprintf(const char* pattern, va_list arguments) __attribute__((format(printf, 1, 0)));
