// SPDX-License-Identifier: GPL-2.0-or-later
// The whole run-time state of a game in progress, as one value: copied,
// compared and put back (the loop guard, undo), and summed up in a fingerprint
// that the rule effects keep up to date as they change single values. Besides
// the tables' values it holds the random generator's state and the count of
// answers the player has given.
#include "engine.h"

namespace {

// The fingerprint is the XOR of one hash per field and value, so a change of
// one value costs two hashes whatever the game's size.
uint64_t fingerprint = 0;
uint32_t input_epoch = 0;
uint32_t generator = 1;  // the random generator's state

uint64_t mix(uint64_t x) {  // the splitmix64 finalizer
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

uint64_t field_hash(uint32_t field, uint32_t value) {
    return mix((uint64_t(field) << 32) | value);
}

// A field is its kind in the top bits and its index below.
constexpr uint32_t KIND_SHIFT = 24;
uint32_t field_of(state_field kind, int index) {
    return (uint32_t(kind) << KIND_SHIFT) | (uint32_t(index) & 0xFFFFFFu);
}

uint32_t as_bits(int value) { return uint32_t(value); }

}  // namespace

void random_seed(uint32_t seed) { generator = seed; }

uint32_t random_state() { return generator; }

// The generator is part of the state the loop guard watches.
int random_next() {
    uint32_t old = generator;
    generator = random_advance(generator);
    note_state_change(FIELD_RANDOM, 0, int(old), int(generator));
    return random_value(generator);
}

void note_state_change(state_field kind, int index, int old_value, int new_value) {
    uint32_t field = field_of(kind, index);
    fingerprint ^= field_hash(field, as_bits(old_value)) ^ field_hash(field, as_bits(new_value));
}

// Built from every value at once: where values changed without a note (a
// game start, a restore, the built-in verbs), the next loop check begins here.
void recompute_fingerprint() {
    uint64_t f = 0;
    for (size_t i = 0; i < db.objects.size(); ++i)
        f ^= field_hash(field_of(FIELD_OBJECT, int(i)), as_bits(db.objects[i].current_location));
    for (size_t i = 0; i < db.variables.size(); ++i)
        f ^= field_hash(field_of(FIELD_VARIABLE, int(i)), as_bits(db.variables[i].value));
    for (size_t i = 0; i < db.locations.size(); ++i) {
        const location_record& l = db.locations[i];
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            f ^= field_hash(field_of(FIELD_EXIT, int(i) * LOCATION_STATE_VALUES + d), as_bits(l.current_exits[d]));
        f ^= field_hash(field_of(FIELD_EXIT, int(i) * LOCATION_STATE_VALUES + DIRECTION_COUNT),
                        as_bits(l.light_override));
    }
    f ^= field_hash(field_of(FIELD_PLAYER, 0), as_bits(db.player_location));
    f ^= field_hash(field_of(FIELD_CARRIED, 0), as_bits(db.carried_count));
    f ^= field_hash(field_of(FIELD_RANDOM, 0), generator);
    f ^= field_hash(field_of(FIELD_INPUT, 0), input_epoch);
    fingerprint = f;
}

uint64_t state_fingerprint() { return fingerprint; }

void note_input_taken() {
    note_state_change(FIELD_INPUT, 0, int(input_epoch), int(input_epoch + 1));
    ++input_epoch;
}

uint32_t input_taken() { return input_epoch; }

void note_exit_change(int location, int direction, int old_value, int new_value) {
    note_state_change(FIELD_EXIT, location * LOCATION_STATE_VALUES + direction - 1, old_value, new_value);
}

void note_light_change(int location, int old_value, int new_value) {
    note_state_change(FIELD_EXIT, location * LOCATION_STATE_VALUES + DIRECTION_COUNT, old_value, new_value);
}

void take_run_state(run_state* out) {
    out->objects.resize(db.objects.size());
    for (size_t i = 0; i < db.objects.size(); ++i) out->objects[i] = db.objects[i].current_location;
    out->variables.resize(db.variables.size());
    for (size_t i = 0; i < db.variables.size(); ++i) out->variables[i] = db.variables[i].value;
    out->locations.resize(db.locations.size() * LOCATION_STATE_VALUES);
    int16_t* at = out->locations.data();
    for (const location_record& l : db.locations) {
        for (int16_t exit : l.current_exits) *at++ = exit;
        *at++ = l.light_override;
    }
    out->player_location = db.player_location;
    out->carried_count = db.carried_count;
}

// Tables never change size during play, so a state taken in this game always
// fits; one of another size is refused whole.
bool put_run_state(const run_state& state) {
    if (state.objects.size() != db.objects.size() || state.variables.size() != db.variables.size() ||
        state.locations.size() != db.locations.size() * LOCATION_STATE_VALUES)
        return false;
    for (size_t i = 0; i < db.objects.size(); ++i) db.objects[i].current_location = state.objects[i];
    for (size_t i = 0; i < db.variables.size(); ++i) db.variables[i].value = state.variables[i];
    const int16_t* at = state.locations.data();
    for (location_record& l : db.locations) {
        for (int16_t& exit : l.current_exits) exit = *at++;
        l.light_override = *at++;
    }
    db.player_location = state.player_location;
    db.carried_count = state.carried_count;
    recompute_fingerprint();
    return true;
}

bool run_state_matches(const run_state& state) {
    if (state.player_location != db.player_location || state.carried_count != db.carried_count)
        return false;
    if (state.objects.size() != db.objects.size() || state.variables.size() != db.variables.size() ||
        state.locations.size() != db.locations.size() * LOCATION_STATE_VALUES)
        return false;
    for (size_t i = 0; i < db.objects.size(); ++i)
        if (state.objects[i] != db.objects[i].current_location) return false;
    for (size_t i = 0; i < db.variables.size(); ++i)
        if (state.variables[i] != db.variables[i].value) return false;
    const int16_t* at = state.locations.data();
    for (const location_record& l : db.locations) {
        for (int16_t exit : l.current_exits)
            if (*at++ != exit) return false;
        if (*at++ != l.light_override) return false;
    }
    return true;
}
