// SPDX-License-Identifier: GPL-2.0-or-later
// Variable values in texts: "%name%" stands for the variable's value, "%%"
// for one "%".
#include <cstdio>
#include <cstring>

#include "screen.h"

// Looks the name [name, name + length) up the way every variable name is
// looked up: at most 8 significant characters, case of A-Z ignored.
static int variable_value(const char* name, int length) {
    char word[9];
    int n = length < 8 ? length : 8;
    std::memcpy(word, name, size_t(n));
    word[n] = 0;
    int16_t slot = find_variable(word);
    if (slot <= 0 || slot >= variable_count()) return 0;
    return db.variables[size_t(slot)].value;
}

// Expects `out` to hold WORK_BUFFER_SIZE bytes. Whatever would pass the
// buffer's last character is dropped, so the copy always ends in a NUL there
// at the latest. A "%" without a closing one ends the text.
int substitute_vars(const char* source, char* out) {
    constexpr int room = WORK_BUFFER_SIZE - 1;
    int length = 0;
    const char* p = source;
    while (*p && length < room) {
        if (*p != '%') {
            out[length++] = *p++;
            continue;
        }
        if (p[1] == '%') {
            out[length++] = '%';
            p += 2;
            continue;
        }
        const char* close = std::strchr(p + 1, '%');
        if (!close) break;
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d",
                              variable_value(p + 1, int(close - (p + 1))));
        for (int i = 0; i < n && length < room; ++i) out[length++] = digits[i];
        p = close + 1;
    }
    out[length] = 0;
    return 0;
}
