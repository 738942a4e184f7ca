// SPDX-License-Identifier: GPL-2.0-or-later
// Checked access to the tables for the numbers written in rule lines. The rule
// compiler takes numbers as they are written, so every object, location and
// variable a rule names goes through these before a table is touched.
#include "engine.h"

bool rule_object_exists(int object) { return object >= 0 && object <= highest_object(); }

bool rule_location_exists(int location) { return location >= 0 && location <= highest_location(); }

// What the conditions and swap see of an object. Objects are defined from 1,
// so object 0 reads as nowhere, like numbers past the table, even though the
// effects can move it.
int16_t rule_object_position(int object) {
    return object >= 1 && object <= highest_object() ? effective_location(object) : int16_t(0);
}

int16_t rule_variable_value(int slot) {
    if (slot < 0 || slot >= variable_count()) return 0;
    return db.variables[size_t(slot)].value;
}

// Stores the low 16 bits of value, so that add and sub wrap as 16-bit numbers.
// Each writer here notes its change in the state fingerprint.
void rule_set_variable(int slot, int value) {
    if (slot < 0 || slot >= variable_count()) return;
    int16_t& stored = db.variables[size_t(slot)].value;
    int16_t old = stored;
    stored = int16_t(uint16_t(unsigned(value) & 0xFFFFu));
    note_state_change(FIELD_VARIABLE, slot, old, stored);
}

// Moves one object and keeps carried_count equal to the number of carried and
// worn objects: the old position is uncounted, the new one counted.
void rule_move_object(int object, int position) {
    if (!rule_object_exists(object)) return;
    int16_t& stored = db.objects[size_t(object)].current_location;
    int16_t old = stored;
    int16_t old_count = db.carried_count;
    uncount_object(object);
    stored = int16_t(position);
    count_object(object);
    note_state_change(FIELD_OBJECT, object, old, stored);
    note_state_change(FIELD_CARRIED, 0, old_count, db.carried_count);
}

void rule_set_exit(int location, int direction, int value) {
    if (!rule_location_exists(location) || direction < 1 || direction > DIRECTION_COUNT) return;
    int16_t& stored = db.locations[size_t(location)].current_exits[direction - 1];
    int16_t old = stored;
    stored = int16_t(value);
    note_exit_change(location, direction, old, stored);
}

void rule_set_light(int location, int value) {
    if (!rule_location_exists(location)) return;
    int16_t& stored = db.locations[size_t(location)].light_override;
    int16_t old = stored;
    stored = int16_t(value);
    note_light_change(location, old, stored);
}

void rule_go(int location) {
    if (!rule_location_exists(location)) return;
    int16_t old = db.player_location;
    db.player_location = int16_t(location);
    note_state_change(FIELD_PLAYER, 0, old, db.player_location);
}
