// SPDX-License-Identifier: GPL-2.0-or-later
// Keys of the word index.
#include "word_index.h"

// Packs up to 8 case-folded characters into a 64-bit number, the first in the lowest byte, so "Ab"
// and "ab" both give 0x6261 and short names leave zeros above.
static uint64_t fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

uint64_t word_key(const char* word) {
    uint64_t key = 0;
    for (int i = 0; i < 8 && word[i]; ++i) key |= fold(static_cast<unsigned char>(word[i])) << (8 * i);
    return key;
}

uint64_t field_key(const char (&field)[8]) {
    uint64_t key = 0;
    for (int i = 0; i < 8 && field[i]; ++i) key |= fold(static_cast<unsigned char>(field[i])) << (8 * i);
    return key;
}
