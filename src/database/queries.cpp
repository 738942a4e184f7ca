// SPDX-License-Identifier: GPL-2.0-or-later
// Lookups by name, effective positions, darkness and the carried count.
#include "database.h"

// Vocabulary and variable names are significant to 8 characters: a name field
// of exactly 8 characters has no terminator, so compare at most 8.
static bool word_matches(const char (&field)[8], const char* word) {
    char name[9];
    copy_word(name, field, 8);
    name[8] = 0;
    // A shorter word must match up to its end, but characters past the eighth are ignored:
    // "lanternship" finds a field holding "lanterns".
    return compare_nocase_n(word, name, 8) == 0;
}

int16_t find_variable(const char* word) {
    for (size_t i = 0; i < db.variables.size(); ++i)
        if (word_matches(db.variables[i].name, word)) return int16_t(i);
    return 0;  // slot 0 is the placeholder, so a match there means "not found" too
}

// The first entry in table order wins, and entries that share a number act as synonyms. No match
// gives 0.
static int16_t find_word(const std::vector<vocabulary_entry>& table, const char* word) {
    for (const vocabulary_entry& entry : table)
        if (word_matches(entry.word, word)) return entry.number;
    return 0;
}

int16_t find_verb_number(const char* word) { return find_word(db.verbs, word); }
int16_t find_noun_number(const char* word) { return find_word(db.nouns, word); }

// The current location counts unless it is NO_OVERRIDE, which falls back to the initial one. A
// number out of range gives 0.
int16_t effective_location(int object) {
    if (object < 0 || object > highest_object()) return 0;
    const object_record& o = db.objects[size_t(object)];
    return o.current_location == NO_OVERRIDE ? o.initial_location : o.current_location;
}

int16_t effective_exit(int location, int direction) {
    if (location < 0 || location > highest_location() || direction < 1 || direction > DIRECTION_COUNT)
        return 0;
    // Directions count from 1 but the exit arrays from 0, so direction 3 reads element 2.
    const location_record& l = db.locations[size_t(location)];
    int16_t current = l.current_exits[direction - 1];
    return current == NO_OVERRIDE ? l.exits[direction - 1] : current;
}

const char* direction_name(int direction) {
    if (direction < 1 || direction > DIRECTION_COUNT) return nullptr;
    return pool_text(db.directions[direction - 1]);
}

int is_dark(int location) {
    if (location < 0 || location > highest_location()) return 0;
    const location_record& l = db.locations[size_t(location)];
    // A nonzero override means lit. An override of 0 also skips the flag test below, so the
    // location is dark even without LOC_DARK unless a light source turns up.
    if (l.light_override != NO_OVERRIDE && l.light_override != 0) return 0;
    if (l.light_override == NO_OVERRIDE && !(l.flags & LOC_DARK)) return 0;
    for (int i = 0; i <= highest_object(); ++i) {
        if (!(db.objects[size_t(i)].flags & OBJ_LIGHT)) continue;
        int16_t where = effective_location(i);
        // An owned light source counts for whichever location is asked about.
        if (where == location || is_owned(where)) return 0;
    }
    return 1;
}

// Reads the position as it stands, so call this before moving an object and count_object after.
int16_t uncount_object(int object) {
    if (is_owned(effective_location(object))) --db.carried_count;
    return db.carried_count;
}

int16_t count_object(int object) {
    if (is_owned(effective_location(object))) ++db.carried_count;
    return db.carried_count;
}

// Rebuilds the count from positions alone, ignoring the old value; objects with a zero name are
// skipped.
int16_t recount_carried() {
    int16_t count = 0;
    for (int i = 0; i <= highest_object(); ++i)
        if (db.objects[size_t(i)].name && is_owned(effective_location(i))) ++count;
    db.carried_count = count;
    return count;
}
