// SPDX-License-Identifier: GPL-2.0-or-later
// A small game world and hand-built statement records for the rule tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "screen/screen.h"

namespace rule_world {

// One opcode slot; a negative code is the negated opcode.
struct slot {
    int code;
    int a1 = 0;
    int a2 = 0;
};

inline statement_record record(char kind, const std::vector<slot>& slots = {}) {
    statement_record r;
    r.line_kind = kind;
    int i = 0;
    for (const slot& s : slots) {
        if (i == OPCODE_SLOTS) break;
        r.opcodes[i] = int8_t(s.code);
        r.arg1[i] = int16_t(s.a1);
        r.arg2[i] = int16_t(s.a2);
        ++i;
    }
    return r;
}

// The objects, by what the world starts them as.
constexpr int LAMP = 1;    // lies in location 3, where the player is
constexpr int COIN = 2;    // carried
constexpr int CLOAK = 3;   // worn (through its initial location)
constexpr int STONE = 4;   // lies in location 7
constexpr int GHOST = 5;   // nowhere
constexpr int TORCH = 6;   // a light source in the dark location 8
constexpr int OBJECTS = 6;

// Variable slots (0 is the placeholder).
constexpr int SCORE = 1;  // starts at 10
constexpr int FLAG = 2;   // starts at 0

// Locations 0..9 with names; the player is in 3. From 3, direction 1 and
// direction 3 lead to 4, and from 2 direction 2 leads to 4. Locations 5 and 8
// are dark by their flags; the torch lights 8.
inline void build_world() {
    if (!db.pool) {
        ASSERT_TRUE(pool_allocate());
    }
    reset_database();
    grow_table(db.locations, 9);
    for (int i = 0; i <= 9; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "L%d", i);
        db.locations[size_t(i)].name = pool_append(name, 0);
        // A game start leaves every override unchanged.
        db.locations[size_t(i)].light_override = NO_OVERRIDE;
    }
    db.locations[3].exits[0] = 4;
    db.locations[3].exits[2] = 4;
    db.locations[2].exits[1] = 4;
    db.locations[5].flags = LOC_DARK;
    db.locations[8].flags = LOC_DARK;

    grow_table(db.objects, OBJECTS);
    int16_t starts[OBJECTS + 1] = {0, 3, 3, LOC_WORN, 7, 0, 8};
    for (int i = 1; i <= OBJECTS; ++i) {
        db.objects[size_t(i)].name = pool_append("thing", 0);
        db.objects[size_t(i)].initial_location = starts[i];
    }
    db.objects[COIN].current_location = LOC_CARRIED;
    db.objects[TORCH].flags = OBJ_LIGHT;

    db.variables.resize(3);
    copy_word(db.variables[0].name, "^foobar^", 8);
    copy_word(db.variables[SCORE].name, "score", 8);
    copy_word(db.variables[FLAG].name, "flag", 8);
    db.variables[SCORE].value = 10;

    // System message n reads "Mn" and game message n "Gn", so what the player
    // reads names its slot.
    for (int n = 1; n < SYSMSG_SLOTS; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "M%d", n);
        db.system_messages[n] = pool_append(text, 0);
    }
    grow_table(db.messages, 3);
    for (int n = 1; n <= 3; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "G%d", n);
        db.messages[size_t(n)] = pool_append(text, 0);
    }

    db.player_location = 3;
    recount_carried();
}

// Runs `run` with a transcript open and returns the lines the player read in
// the conversation, joined by "|".
template <class Run>
std::string conversation_of(Run run) {
    std::filesystem::create_directories(QUV_SCRATCH);
    std::string path = std::string(QUV_SCRATCH) + "/rules_transcript.txt";
    clear_conversation();
    transcript_open(path.c_str());
    run();
    transcript_close();
    std::ifstream in(path);
    std::string line, joined;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (!joined.empty()) joined += "|";
        joined += line;
    }
    return joined;
}

// The number of objects carried or worn, counted afresh.
inline int owned_objects() {
    int count = 0;
    for (int i = 0; i <= highest_object(); ++i) {
        int16_t where = effective_location(i);
        if (where == LOC_CARRIED || where == LOC_WORN) ++count;
    }
    return count;
}

}  // namespace rule_world
