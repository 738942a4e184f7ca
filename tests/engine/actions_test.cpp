// SPDX-License-Identifier: GPL-2.0-or-later
// Action lines: each effect on the database, the carried count kept with
// every move, the at-location, subst and moveall, and the line's result.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

struct Actions : ::testing::Test {
    void SetUp() override { build_world(); }
};

int act(const std::vector<slot>& slots) { return do_action_line(record(KIND_ACTION, slots)); }

TEST_F(Actions, ObjectMovesKeepTheCarriedCount) {
    struct Placed {
        int object, position;
    };
    struct Case {
        const char* what;
        std::vector<slot> line;
        std::vector<Placed> expected;
        int player = 3;
    } cases[] = {
        {"create at the player's location", {{ACT_CREATE, GHOST}}, {{GHOST, 3}}},
        {"create a carried object", {{ACT_CREATE, COIN}}, {{COIN, 3}}},
        {"at sets where create puts", {{ACT_AT, 7}, {ACT_CREATE, GHOST}}, {{GHOST, 7}}},
        {"at counts for the next slot only",
         {{ACT_AT, 5}, {ACT_CREATE, GHOST}, {ACT_CREATE, STONE}},
         {{GHOST, 5}, {STONE, 3}}},
        {"a second at replaces the first", {{ACT_AT, 5}, {ACT_AT, 6}, {ACT_CREATE, GHOST}}, {{GHOST, 6}}},
        {"a negated at does nothing and ends the at", {{ACT_AT, 5}, {-ACT_AT, 6}, {ACT_CREATE, GHOST}},
         {{GHOST, 3}}},
        {"a blank slot ends the at", {{ACT_AT, 5}, {OPCODE_UNUSED}, {ACT_CREATE, GHOST}}, {{GHOST, 3}}},
        {"go, then create in the new location", {{ACT_GO, 4}, {ACT_CREATE, 5}}, {{GHOST, 4}}, 4},
        {"destroy a carried object", {{ACT_DESTROY, COIN}}, {{COIN, 0}}},
        {"destroy a worn object", {{ACT_DESTROY, CLOAK}}, {{CLOAK, 0}}},
        {"get an object lying here", {{ACT_GET, LAMP}}, {{LAMP, LOC_CARRIED}}},
        {"get a worn object", {{ACT_GET, CLOAK}}, {{CLOAK, LOC_CARRIED}}},
        {"get an object elsewhere, whatever its flags", {{ACT_GET, STONE}}, {{STONE, LOC_CARRIED}}},
        {"wear a carried object", {{ACT_WEAR, COIN}}, {{COIN, LOC_WORN}}},
        {"wear an object lying here", {{ACT_WEAR, LAMP}}, {{LAMP, LOC_WORN}}},
        {"put into a location", {{ACT_PUT, COIN, 7}}, {{COIN, 7}}},
        {"put into the hands", {{ACT_PUT, LAMP, LOC_CARRIED}}, {{LAMP, LOC_CARRIED}}},
        {"put onto the player", {{ACT_PUT, STONE, LOC_WORN}}, {{STONE, LOC_WORN}}},
        {"put nowhere", {{ACT_PUT, CLOAK, 0}}, {{CLOAK, 0}}},
        {"swap carried and lying", {{ACT_SWAP, COIN, STONE}}, {{COIN, 7}, {STONE, LOC_CARRIED}}},
        {"swap worn and nowhere", {{ACT_SWAP, CLOAK, GHOST}}, {{CLOAK, 0}, {GHOST, LOC_WORN}}},
        {"swap an object with itself", {{ACT_SWAP, COIN, COIN}}, {{COIN, LOC_CARRIED}}},
        {"swap with a number past the table", {{ACT_SWAP, COIN, 99}}, {{COIN, LOC_CARRIED}}},
        {"swap sees the moves of earlier slots",
         {{ACT_GET, STONE}, {ACT_SWAP, STONE, LAMP}},
         {{STONE, 3}, {LAMP, LOC_CARRIED}}},
        {"moveall from the hands: only worn remain",
         {{ACT_GET, LAMP}, {ACT_MOVEALL, LOC_CARRIED, 0}},
         {{LAMP, 0}, {COIN, 0}, {CLOAK, LOC_WORN}}},
        {"moveall 0 takes the player's location",
         {{ACT_CREATE, GHOST}, {ACT_MOVEALL, 0, 9}},
         {{GHOST, 9}, {LAMP, 9}, {STONE, 7}}},
        {"moveall into the hands", {{ACT_MOVEALL, 7, LOC_CARRIED}}, {{STONE, LOC_CARRIED}}},
        {"moveall from a location without objects", {{ACT_MOVEALL, 6, 7}}, {{STONE, 7}, {LAMP, 3}}},
        {"objects past the table are left alone",
         {{ACT_CREATE, 99}, {ACT_DESTROY, -1}, {ACT_GET, 32767}, {ACT_WEAR, 7}, {ACT_PUT, 99, 3}},
         {{LAMP, 3}, {COIN, LOC_CARRIED}, {CLOAK, LOC_WORN}}},
        // Object 0 is in the table: the effects move it and it counts when
        // owned, though conditions and swap read its position as nowhere.
        {"get object 0", {{ACT_GET, 0}}, {{0, LOC_CARRIED}}},
        {"wear object 0", {{ACT_WEAR, 0}}, {{0, LOC_WORN}}},
        {"create object 0", {{ACT_AT, 6}, {ACT_CREATE, 0}}, {{0, 6}}},
        {"put object 0", {{ACT_PUT, 0, 9}}, {{0, 9}}},
        {"destroy a carried object 0", {{ACT_GET, 0}, {ACT_DESTROY, 0}}, {{0, 0}}},
        {"moveall carries object 0 along",
         {{ACT_GET, 0}, {ACT_MOVEALL, LOC_CARRIED, 6}},
         {{0, 6}, {COIN, 6}, {CLOAK, LOC_WORN}}},
        {"swap with a carried object 0", {{ACT_GET, 0}, {ACT_SWAP, 0, STONE}}, {{0, 7}, {STONE, 0}}},
        {"swap a carried object into object 0's place", {{ACT_SWAP, COIN, 0}}, {{0, LOC_CARRIED}, {COIN, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        EXPECT_EQ(act(c.line), RESULT_DONE);
        for (const Placed& p : c.expected) {
            SCOPED_TRACE(p.object);
            EXPECT_EQ(effective_location(p.object), p.position);
        }
        EXPECT_EQ(db.player_location, c.player);
        EXPECT_EQ(db.carried_count, owned_objects());
    }
}

// The count is kept by uncounting and counting around each move, so a count
// that was already off stays off by the same amount instead of being
// recounted (the built-in verbs rely on the same arithmetic).
TEST_F(Actions, MovesAdjustTheCountRatherThanRecount) {
    db.carried_count = 5;  // two owned objects, three more than true
    act({{ACT_GET, LAMP}});
    EXPECT_EQ(db.carried_count, 6);
    act({{ACT_GET, CLOAK}});  // worn to carried: no change
    EXPECT_EQ(db.carried_count, 6);
    act({{ACT_DESTROY, COIN}});
    EXPECT_EQ(db.carried_count, 5);
}

TEST_F(Actions, GoToAnyLocationOfTheTable) {
    db.locations.resize(12);  // 10 and 11 exist but have no name
    for (int target : {12, 99, -1, -2, 32767}) {
        SCOPED_TRACE(target);
        act({{ACT_GO, target}});
        EXPECT_EQ(db.player_location, 3);
    }
    for (int target : {0, 9, 10, 11}) {
        SCOPED_TRACE(target);
        act({{ACT_GO, target}});
        EXPECT_EQ(db.player_location, target);
    }
}

TEST_F(Actions, ExitChangesTheAtLocationsExits) {
    act({{ACT_EXIT, 2, 6}});  // the player's location 3
    EXPECT_EQ(effective_exit(3, 2), 6);
    act({{ACT_AT, 5}, {ACT_EXIT, 10, 1}, {ACT_EXIT, 4, 8}});
    EXPECT_EQ(effective_exit(5, 10), 1);
    EXPECT_EQ(effective_exit(3, 4), 8);  // the at lasted one slot
    act({{ACT_EXIT, 1, 0}});                  // 0 closes a loaded exit
    EXPECT_EQ(effective_exit(3, 1), 0);
    act({{ACT_EXIT, 1, NO_OVERRIDE}});  // and the loaded one comes back
    EXPECT_EQ(effective_exit(3, 1), 4);

    // Directions outside 1..10 and locations outside the table change nothing.
    std::vector<location_record> before = db.locations;
    act({{ACT_EXIT, 0, 6}, {ACT_EXIT, 11, 6}, {ACT_EXIT, -1, 6}, {ACT_AT, 10}, {ACT_EXIT, 1, 6}, {ACT_AT, -3}, {ACT_EXIT, 1, 6}});
    ASSERT_EQ(db.locations.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            EXPECT_EQ(db.locations[i].current_exits[d], before[i].current_exits[d]);
}

TEST_F(Actions, SubstRedirectsEveryPassage) {
    db.locations[6].current_exits[4] = 4;  // an overridden passage into 4
    act({{ACT_SUBST, 4, 0}});                    // closes every passage into 4
    EXPECT_EQ(effective_exit(3, 1), 0);
    EXPECT_EQ(effective_exit(3, 3), 0);
    EXPECT_EQ(effective_exit(2, 2), 0);
    EXPECT_EQ(effective_exit(6, 5), 0);

    build_world();
    db.player_location = 4;
    act({{ACT_SUBST, 0, 9}});  // 0 names the player's location
    EXPECT_EQ(effective_exit(3, 1), 9);
    EXPECT_EQ(effective_exit(2, 2), 9);
    EXPECT_EQ(effective_exit(3, 2), 0);  // a closed exit stays closed

    // Numbers outside the table are compared and written like any other.
    build_world();
    act({{ACT_SUBST, 4, 99}});
    EXPECT_EQ(effective_exit(3, 1), 99);
    EXPECT_EQ(effective_exit(3, 3), 99);
    EXPECT_EQ(effective_exit(2, 2), 99);
    act({{ACT_SUBST, 99, -5}});
    EXPECT_EQ(effective_exit(3, 1), -5);
    EXPECT_EQ(effective_exit(2, 2), -5);
    act({{ACT_SUBST, -5, 4}, {ACT_SUBST, 32767, 4}});
    EXPECT_EQ(effective_exit(3, 1), 4);
    EXPECT_EQ(effective_exit(3, 2), 0);
    EXPECT_EQ(db.locations.size(), 10u);  // nothing was written past the table

    // A player standing outside the table is the target of subst 0.
    build_world();
    db.locations[2].current_exits[4] = 50;
    db.player_location = 50;
    act({{ACT_SUBST, 0, 8}});
    EXPECT_EQ(effective_exit(2, 5), 8);
}

TEST_F(Actions, LightSetsTheOverride) {
    act({{ACT_LIGHT, 0}});  // the player's location becomes dark
    EXPECT_EQ(is_dark(3), 1);
    act({{ACT_LIGHT, 1}});
    EXPECT_EQ(is_dark(3), 0);
    act({{ACT_AT, 5}, {ACT_LIGHT, 7}});  // any value but 0 lights
    EXPECT_EQ(is_dark(5), 0);
    act({{ACT_AT, 5}, {ACT_LIGHT, NO_OVERRIDE}});  // back to its flags
    EXPECT_EQ(is_dark(5), 1);
    EXPECT_EQ(db.locations[5].light_override, NO_OVERRIDE);

    // With a second argument the first names the location, which is lit.
    act({{ACT_LIGHT, 5, 1}});
    EXPECT_EQ(db.locations[5].light_override, 5);
    EXPECT_EQ(db.locations[3].light_override, 1);

    std::vector<location_record> before = db.locations;
    act({{ACT_AT, 10}, {ACT_LIGHT, 0}, {ACT_LIGHT, 99, 1}, {ACT_LIGHT, -127, 1}});
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(db.locations[i].light_override, before[i].light_override);
}

TEST_F(Actions, Variables) {
    struct Case {
        const char* what;
        std::vector<slot> line;
        int score;
    } cases[] = {
        {"set", {{ACT_SET, SCORE, 42}}, 42},
        {"set to a negative number", {{ACT_SET, SCORE, -3}}, -3},
        {"add", {{ACT_ADD, SCORE, 5}}, 15},
        {"add a negative number", {{ACT_ADD, SCORE, -15}}, -5},
        {"sub", {{ACT_SUB, SCORE, 4}}, 6},
        {"add wraps at 16 bits", {{ACT_SET, SCORE, 32767}, {ACT_ADD, SCORE, 1}}, -32768},
        {"sub wraps at 16 bits", {{ACT_SET, SCORE, -32768}, {ACT_SUB, SCORE, 1}}, 32767},
        {"slots run in order", {{ACT_SET, SCORE, 2}, {ACT_ADD, SCORE, 3}, {ACT_SUB, SCORE, 1}}, 4},
        {"a negated set does nothing", {{-ACT_SET, SCORE, 1}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        act(c.line);
        EXPECT_EQ(db.variables[SCORE].value, c.score);
        EXPECT_EQ(db.variables[FLAG].value, 0);
    }

    // Variables outside the table are never written.
    build_world();
    act({{ACT_SET, 3, 5}, {ACT_SET, -1, 5}, {ACT_ADD, 99, 5}, {ACT_SUB, 32767, 5}});
    ASSERT_EQ(db.variables.size(), 3u);
    EXPECT_EQ(db.variables[0].value, 0);
    EXPECT_EQ(db.variables[SCORE].value, 10);
}

// All 16 slots run whatever the results; the last result opcode wins.
TEST_F(Actions, ResultsAndTheLastOneWins) {
    struct Case {
        const char* what;
        std::vector<slot> line;
        int result;
    } cases[] = {
        {"no result opcode", {{ACT_SET, FLAG, 1}}, RESULT_DONE},
        {"an empty line", {}, RESULT_DONE},
        {"halt", {{ACT_HALT}}, RESULT_HALT},
        {"continue", {{ACT_CONTINUE}}, RESULT_CONTINUE},
        {"break", {{ACT_BREAK}}, RESULT_BREAK},
        {"quit", {{ACT_QUIT}}, RESULT_QUIT},
        {"quit then halt", {{ACT_QUIT}, {ACT_HALT}, {ACT_SET, FLAG, 1}}, RESULT_HALT},
        {"halt then quit", {{ACT_HALT}, {ACT_SET, FLAG, 1}, {ACT_QUIT}}, RESULT_QUIT},
        {"continue then break", {{ACT_CONTINUE}, {ACT_BREAK}, {ACT_SET, FLAG, 1}}, RESULT_BREAK},
        {"negated result opcodes do nothing", {{-ACT_QUIT}, {-ACT_HALT}, {ACT_SET, FLAG, 1}}, RESULT_DONE},
        {"codes without an effect do nothing", {{'Z', 5}, {COND_GT, 1}, {ACT_SET, FLAG, 1}}, RESULT_DONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        EXPECT_EQ(act(c.line), c.result);
    }

    build_world();
    statement_record full = record(KIND_ACTION, {{ACT_QUIT}});
    for (int i = 1; i < OPCODE_SLOTS; ++i) full.opcodes[i] = ACT_ADD, full.arg1[i] = SCORE, full.arg2[i] = 1;
    EXPECT_EQ(do_action_line(full), RESULT_QUIT);
    EXPECT_EQ(db.variables[SCORE].value, 25);  // the 15 adds after the quit all ran
}

// What reaches the player, and the answers to questions stored in variables.
TEST_F(Actions, MessagesAndQuestions) {
    struct Case {
        const char* what;
        std::vector<slot> line;
        const char* keys;
        const char* reply;
        int flag;  // the value of FLAG afterwards
    } cases[] = {
        {"message", {{ACT_MESSAGE, 2}}, "", "G2", 0},
        {"sysmsg", {{ACT_SYSMSG, 4}}, "", "M4", 0},
        {"slots show in order", {{ACT_MESSAGE, 1}, {ACT_SYSMSG, 9}, {ACT_MESSAGE, 3}}, "", "G1|M9|G3", 0},
        {"numbers without an entry show nothing", {{ACT_MESSAGE, 99}, {ACT_SYSMSG, 40}, {ACT_SYSMSG, -1}, {ACT_SHOW, 7}}, "",
         "", 0},
        {"mchoiche stores the choice", {{ACT_MCHOICE, FLAG, 5}}, "3", "(1:5): 3", 3},
        {"mchoiche, Escape gives 0", {{ACT_SET, FLAG, 7}, {ACT_MCHOICE, FLAG, 4}}, "\x1b", "(1:4):", 0},
        {"bchoiche yes", {{ACT_BCHOICE, FLAG}}, "y", "(y/n)? y", 1},
        {"bchoiche no", {{ACT_SET, FLAG, 7}, {ACT_BCHOICE, FLAG}}, "n", "(y/n)? n", 0},
        {"a question for a variable past the table", {{ACT_MCHOICE, 99, 3}}, "2", "(1:3): 2", 0},
        {"pause 0 waits for a key", {{ACT_PAUSE, 0}, {ACT_MESSAGE, 1}}, "x", "G1", 0},
        {"redesc shows where the player is now", {{ACT_GO, 4}, {ACT_REDESC}}, "", "L4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        for (const char* k = c.keys; *k; ++k) key_push(static_cast<unsigned char>(*k));
        EXPECT_EQ(conversation_of([&] { act(c.line); }), c.reply);
        EXPECT_EQ(db.variables[FLAG].value, c.flag);
        EXPECT_EQ(key_pressed(), 0);  // every key was taken
    }
}

}  // namespace
