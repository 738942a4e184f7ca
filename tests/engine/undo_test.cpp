// SPDX-License-Identifier: GPL-2.0-or-later
// The undo ring against a plain list of whole states: whatever mix of
// commands, take-backs and clears, each take-back puts back exactly the state
// the list says, and the ring forgets the oldest level once it holds 64.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

// Tables long enough that a state spans many blocks of values.
void build_big_world() {
    build_world();
    grow_table(db.objects, 200);
    db.variables.resize(150);
}

// A command's effects: a few values here and there, sometimes none, sometimes
// a whole table.
void change_state(uint32_t r) {
    switch (r % 6) {
        case 0: break;
        case 1: db.objects[1 + r / 7 % 200].current_location = int16_t(r % 9); break;
        case 2: db.variables[r / 5 % 150].value = int16_t(r % 1000); break;
        case 3:
            db.locations[r / 3 % 10].current_exits[r / 11 % DIRECTION_COUNT] = int16_t(r % 10);
            db.locations[r / 13 % 10].light_override = int16_t(r % 2);
            break;
        case 4:
            db.player_location = int16_t(r % 10);
            db.carried_count = int16_t(r % 4);
            db.objects[200].current_location = int16_t(r % 5);
            break;
        case 5:
            for (object_record& o : db.objects) o.current_location = int16_t((o.current_location + 1) % 9);
            break;
    }
}

TEST(UndoRing, EveryTakeBackPutsBackTheStateOfItsCommand) {
    build_big_world();
    undo_clear();
    std::vector<run_state> expected;  // oldest first
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int step = 0; step < 600; ++step) {
        uint32_t r = next() >> 8;
        SCOPED_TRACE("step " + std::to_string(step));
        if (r % 10 < 6 || step < 100) {  // a command: its state is kept, then it runs
            run_state before;
            take_run_state(&before);
            expected.push_back(before);
            if (expected.size() > size_t(UNDO_LEVELS)) expected.erase(expected.begin());
            undo_remember(("command " + std::to_string(step)).c_str());
            change_state(r / 16);
            change_state(r / 64);
        } else if (r % 10 < 9 || step == 599) {
            bool any = !expected.empty();
            ASSERT_EQ(undo_take_back(), any ? 1 : 0);
            if (any) {
                ASSERT_TRUE(run_state_matches(expected.back()));
                expected.pop_back();
            }
        } else {
            undo_clear();
            expected.clear();
        }
    }
    // The levels still kept can all be taken back, and then nothing more.
    while (!expected.empty()) {
        ASSERT_EQ(undo_take_back(), 1);
        ASSERT_TRUE(run_state_matches(expected.back()));
        expected.pop_back();
    }
    EXPECT_EQ(undo_take_back(), 0);
}

// A full ring of commands, then 64 take-backs: the states come back newest
// first, down to that of the 64th command from the end.
TEST(UndoRing, AFullRingTakesBackSixtyFourCommands) {
    build_big_world();
    undo_clear();
    std::vector<run_state> states;
    for (int i = 0; i < UNDO_LEVELS + 6; ++i) {
        states.emplace_back();
        take_run_state(&states.back());
        undo_remember("go");
        db.variables[size_t(i % 150)].value = int16_t(i + 1);
        db.objects[size_t(1 + i % 200)].current_location = int16_t(i % 7);
    }
    for (int i = int(states.size()) - 1; i >= 6; --i) {
        ASSERT_EQ(undo_take_back(), 1) << i;
        ASSERT_TRUE(run_state_matches(states[size_t(i)])) << i;
    }
    EXPECT_EQ(undo_take_back(), 0);
}

}  // namespace
