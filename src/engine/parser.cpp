// SPDX-License-Identifier: GPL-2.0-or-later
// The command parser: a typed line becomes a verb and up to three nouns.
// There is no grammar on purpose: words the vocabulary does not know are
// skipped, so "please take the lamp" reads as "take lamp", and punctuation
// at the end of an unknown word is dropped, so "take the lamp." does too.
#include <cstring>

#include "engine.h"

namespace {

// A word is cut at blanks and apostrophes ("o'clock" is "o" and "clock").
bool is_separator(char c) { return c == ' ' || c == '\''; }

// Copies the next word of text[*at..end) into word (at most `size` - 1
// characters kept; only the first 8 matter for matching anyway) and moves *at
// past it. Returns false when no word is left.
bool next_word(const char* text, size_t end, size_t* at, char* word, size_t size) {
    size_t i = *at;
    while (i < end && is_separator(text[i])) ++i;
    if (i >= end) {
        *at = i;
        return false;
    }
    size_t length = 0;
    while (i < end && !is_separator(text[i])) {
        if (length + 1 < size) word[length++] = text[i];
        ++i;
    }
    word[length] = 0;
    *at = i;
    return true;
}

// Punctuation a player may leave at the end of a word ("get cloak.").
bool is_trailing_punctuation(char c) { return c && std::strchr(".,!?;:", c) != nullptr; }

// Looks the word up as typed; a word the vocabulary does not know is tried
// once more without its trailing punctuation, so "x cloak, please" reads the
// cloak while a word such as "?" that a game defines still matches as it is.
int16_t find_number(char* word, int16_t (*find)(const char*)) {
    int16_t number = find(word);
    if (number != 0) return number;
    size_t length = std::strlen(word);
    size_t kept = length;
    while (kept > 0 && is_trailing_punctuation(word[kept - 1])) --kept;
    if (kept == length || kept == 0) return 0;
    word[kept] = 0;
    return find(word);
}

}  // namespace

// Expects a NUL-terminated line of any length; the line is not changed.
// Leaves the verb and nouns in *out (0 when absent) and returns how many of
// them were recognised (0..4). Nouns are looked for only after the verb.
int parse_command(const char* line, parsed_command* out) {
    *out = parsed_command{};
    int count = 0;
    size_t end = std::strcspn(line, "\r\n");
    size_t at = 0;
    // Words longer than this still match on their first 8 characters.
    char word[16];
    while (count < 4 && next_word(line, end, &at, word, sizeof word)) {
        if (count == 0) {
            int verb = find_number(word, find_verb_number);
            if (verb == 0) continue;
            out->verb = verb;
            count = 1;
            continue;
        }
        int noun = find_number(word, find_noun_number);
        if (noun == 0) continue;
        if (count == 1) out->noun1 = noun;
        else if (count == 2) out->noun2 = noun;
        else out->noun3 = noun;
        ++count;
    }
    return count;
}
