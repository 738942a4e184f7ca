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

int act(const std::vector<slot>& slots) { return do_action_line(record('o', slots)); }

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
        {"create at the player's location", {{'c', GHOST}}, {{GHOST, 3}}},
        {"create a carried object", {{'c', COIN}}, {{COIN, 3}}},
        {"at sets where create puts", {{'a', 7}, {'c', GHOST}}, {{GHOST, 7}}},
        {"at counts for the next slot only",
         {{'a', 5}, {'c', GHOST}, {'c', STONE}},
         {{GHOST, 5}, {STONE, 3}}},
        {"a second at replaces the first", {{'a', 5}, {'a', 6}, {'c', GHOST}}, {{GHOST, 6}}},
        {"a negated at does nothing and ends the at", {{'a', 5}, {-'a', 6}, {'c', GHOST}},
         {{GHOST, 3}}},
        {"a blank slot ends the at", {{'a', 5}, {' '}, {'c', GHOST}}, {{GHOST, 3}}},
        {"go, then create in the new location", {{'l', 4}, {'c', 5}}, {{GHOST, 4}}, 4},
        {"destroy a carried object", {{'d', COIN}}, {{COIN, 0}}},
        {"destroy a worn object", {{'d', CLOAK}}, {{CLOAK, 0}}},
        {"get an object lying here", {{'g', LAMP}}, {{LAMP, LOC_CARRIED}}},
        {"get a worn object", {{'g', CLOAK}}, {{CLOAK, LOC_CARRIED}}},
        {"get an object elsewhere, whatever its flags", {{'g', STONE}}, {{STONE, LOC_CARRIED}}},
        {"wear a carried object", {{'w', COIN}}, {{COIN, LOC_WORN}}},
        {"wear an object lying here", {{'w', LAMP}}, {{LAMP, LOC_WORN}}},
        {"put into a location", {{'p', COIN, 7}}, {{COIN, 7}}},
        {"put into the hands", {{'p', LAMP, LOC_CARRIED}}, {{LAMP, LOC_CARRIED}}},
        {"put onto the player", {{'p', STONE, LOC_WORN}}, {{STONE, LOC_WORN}}},
        {"put nowhere", {{'p', CLOAK, 0}}, {{CLOAK, 0}}},
        {"swap carried and lying", {{'s', COIN, STONE}}, {{COIN, 7}, {STONE, LOC_CARRIED}}},
        {"swap worn and nowhere", {{'s', CLOAK, GHOST}}, {{CLOAK, 0}, {GHOST, LOC_WORN}}},
        {"swap an object with itself", {{'s', COIN, COIN}}, {{COIN, LOC_CARRIED}}},
        {"swap with a number past the table", {{'s', COIN, 99}}, {{COIN, LOC_CARRIED}}},
        {"swap sees the moves of earlier slots",
         {{'g', STONE}, {'s', STONE, LAMP}},
         {{STONE, 3}, {LAMP, LOC_CARRIED}}},
        {"moveall from the hands: only worn remain",
         {{'g', LAMP}, {'v', LOC_CARRIED, 0}},
         {{LAMP, 0}, {COIN, 0}, {CLOAK, LOC_WORN}}},
        {"moveall 0 takes the player's location",
         {{'c', GHOST}, {'v', 0, 9}},
         {{GHOST, 9}, {LAMP, 9}, {STONE, 7}}},
        {"moveall into the hands", {{'v', 7, LOC_CARRIED}}, {{STONE, LOC_CARRIED}}},
        {"moveall from a location without objects", {{'v', 6, 7}}, {{STONE, 7}, {LAMP, 3}}},
        {"objects past the table are left alone",
         {{'c', 99}, {'d', -1}, {'g', 32767}, {'w', 7}, {'p', 99, 3}},
         {{LAMP, 3}, {COIN, LOC_CARRIED}, {CLOAK, LOC_WORN}}},
        // Object 0 is in the table: the effects move it and it counts when
        // owned, though conditions and swap read its position as nowhere.
        {"get object 0", {{'g', 0}}, {{0, LOC_CARRIED}}},
        {"wear object 0", {{'w', 0}}, {{0, LOC_WORN}}},
        {"create object 0", {{'a', 6}, {'c', 0}}, {{0, 6}}},
        {"put object 0", {{'p', 0, 9}}, {{0, 9}}},
        {"destroy a carried object 0", {{'g', 0}, {'d', 0}}, {{0, 0}}},
        {"moveall carries object 0 along",
         {{'g', 0}, {'v', LOC_CARRIED, 6}},
         {{0, 6}, {COIN, 6}, {CLOAK, LOC_WORN}}},
        {"swap with a carried object 0", {{'g', 0}, {'s', 0, STONE}}, {{0, 7}, {STONE, 0}}},
        {"swap a carried object into object 0's place", {{'s', COIN, 0}}, {{0, LOC_CARRIED}, {COIN, 0}}},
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
    act({{'g', LAMP}});
    EXPECT_EQ(db.carried_count, 6);
    act({{'g', CLOAK}});  // worn to carried: no change
    EXPECT_EQ(db.carried_count, 6);
    act({{'d', COIN}});
    EXPECT_EQ(db.carried_count, 5);
}

TEST_F(Actions, GoToAnyLocationOfTheTable) {
    db.locations.resize(12);  // 10 and 11 exist but have no name
    for (int target : {12, 99, -1, -2, 32767}) {
        SCOPED_TRACE(target);
        act({{'l', target}});
        EXPECT_EQ(db.player_location, 3);
    }
    for (int target : {0, 9, 10, 11}) {
        SCOPED_TRACE(target);
        act({{'l', target}});
        EXPECT_EQ(db.player_location, target);
    }
}

TEST_F(Actions, ExitChangesTheAtLocationsExits) {
    act({{'e', 2, 6}});  // the player's location 3
    EXPECT_EQ(effective_exit(3, 2), 6);
    act({{'a', 5}, {'e', 10, 1}, {'e', 4, 8}});
    EXPECT_EQ(effective_exit(5, 10), 1);
    EXPECT_EQ(effective_exit(3, 4), 8);  // the at lasted one slot
    act({{'e', 1, 0}});                  // 0 closes a loaded exit
    EXPECT_EQ(effective_exit(3, 1), 0);
    act({{'e', 1, NO_OVERRIDE}});  // and the loaded one comes back
    EXPECT_EQ(effective_exit(3, 1), 4);

    // Directions outside 1..10 and locations outside the table change nothing.
    std::vector<location_record> before = db.locations;
    act({{'e', 0, 6}, {'e', 11, 6}, {'e', -1, 6}, {'a', 10}, {'e', 1, 6}, {'a', -3}, {'e', 1, 6}});
    ASSERT_EQ(db.locations.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            EXPECT_EQ(db.locations[i].current_exits[d], before[i].current_exits[d]);
}

TEST_F(Actions, SubstRedirectsEveryPassage) {
    db.locations[6].current_exits[4] = 4;  // an overridden passage into 4
    act({{'t', 4, 0}});                    // closes every passage into 4
    EXPECT_EQ(effective_exit(3, 1), 0);
    EXPECT_EQ(effective_exit(3, 3), 0);
    EXPECT_EQ(effective_exit(2, 2), 0);
    EXPECT_EQ(effective_exit(6, 5), 0);

    build_world();
    db.player_location = 4;
    act({{'t', 0, 9}});  // 0 names the player's location
    EXPECT_EQ(effective_exit(3, 1), 9);
    EXPECT_EQ(effective_exit(2, 2), 9);
    EXPECT_EQ(effective_exit(3, 2), 0);  // a closed exit stays closed

    // Numbers outside the table are compared and written like any other.
    build_world();
    act({{'t', 4, 99}});
    EXPECT_EQ(effective_exit(3, 1), 99);
    EXPECT_EQ(effective_exit(3, 3), 99);
    EXPECT_EQ(effective_exit(2, 2), 99);
    act({{'t', 99, -5}});
    EXPECT_EQ(effective_exit(3, 1), -5);
    EXPECT_EQ(effective_exit(2, 2), -5);
    act({{'t', -5, 4}, {'t', 32767, 4}});
    EXPECT_EQ(effective_exit(3, 1), 4);
    EXPECT_EQ(effective_exit(3, 2), 0);
    EXPECT_EQ(db.locations.size(), 10u);  // nothing was written past the table

    // A player standing outside the table is the target of subst 0.
    build_world();
    db.locations[2].current_exits[4] = 50;
    db.player_location = 50;
    act({{'t', 0, 8}});
    EXPECT_EQ(effective_exit(2, 5), 8);
}

TEST_F(Actions, LightSetsTheOverride) {
    act({{'i', 0}});  // the player's location becomes dark
    EXPECT_EQ(is_dark(3), 1);
    act({{'i', 1}});
    EXPECT_EQ(is_dark(3), 0);
    act({{'a', 5}, {'i', 7}});  // any value but 0 lights
    EXPECT_EQ(is_dark(5), 0);
    act({{'a', 5}, {'i', NO_OVERRIDE}});  // back to its flags
    EXPECT_EQ(is_dark(5), 1);
    EXPECT_EQ(db.locations[5].light_override, NO_OVERRIDE);

    // With a second argument the first names the location, which is lit.
    act({{'i', 5, 1}});
    EXPECT_EQ(db.locations[5].light_override, 5);
    EXPECT_EQ(db.locations[3].light_override, 1);

    std::vector<location_record> before = db.locations;
    act({{'a', 10}, {'i', 0}, {'i', 99, 1}, {'i', -127, 1}});
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(db.locations[i].light_override, before[i].light_override);
}

TEST_F(Actions, Variables) {
    struct Case {
        const char* what;
        std::vector<slot> line;
        int score;
    } cases[] = {
        {"set", {{'=', SCORE, 42}}, 42},
        {"set to a negative number", {{'=', SCORE, -3}}, -3},
        {"add", {{'+', SCORE, 5}}, 15},
        {"add a negative number", {{'+', SCORE, -15}}, -5},
        {"sub", {{'-', SCORE, 4}}, 6},
        {"add wraps at 16 bits", {{'=', SCORE, 32767}, {'+', SCORE, 1}}, -32768},
        {"sub wraps at 16 bits", {{'=', SCORE, -32768}, {'-', SCORE, 1}}, 32767},
        {"slots run in order", {{'=', SCORE, 2}, {'+', SCORE, 3}, {'-', SCORE, 1}}, 4},
        {"a negated set does nothing", {{-'=', SCORE, 1}}, 10},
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
    act({{'=', 3, 5}, {'=', -1, 5}, {'+', 99, 5}, {'-', 32767, 5}});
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
        {"no result opcode", {{'=', FLAG, 1}}, RESULT_DONE},
        {"an empty line", {}, RESULT_DONE},
        {"halt", {{'h'}}, RESULT_HALT},
        {"continue", {{'o'}}, RESULT_CONTINUE},
        {"break", {{'}'}}, RESULT_BREAK},
        {"quit", {{'q'}}, RESULT_QUIT},
        {"quit then halt", {{'q'}, {'h'}, {'=', FLAG, 1}}, RESULT_HALT},
        {"halt then quit", {{'h'}, {'=', FLAG, 1}, {'q'}}, RESULT_QUIT},
        {"continue then break", {{'o'}, {'}'}, {'=', FLAG, 1}}, RESULT_BREAK},
        {"negated result opcodes do nothing", {{-'q'}, {-'h'}, {'=', FLAG, 1}}, RESULT_DONE},
        {"codes without an effect do nothing", {{'Z', 5}, {'>', 1}, {'=', FLAG, 1}}, RESULT_DONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        EXPECT_EQ(act(c.line), c.result);
    }

    build_world();
    statement_record full = record('o', {{'q'}});
    for (int i = 1; i < OPCODE_SLOTS; ++i) full.opcodes[i] = '+', full.arg1[i] = SCORE, full.arg2[i] = 1;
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
        {"message", {{'m', 2}}, "", "G2", 0},
        {"sysmsg", {{'y', 4}}, "", "M4", 0},
        {"slots show in order", {{'m', 1}, {'y', 9}, {'m', 3}}, "", "G1|M9|G3", 0},
        {"numbers without an entry show nothing", {{'m', 99}, {'y', 40}, {'y', -1}, {'b', 7}}, "",
         "", 0},
        {"mchoiche stores the choice", {{'9', FLAG, 5}}, "3", "(1:5): 3", 3},
        {"mchoiche, Escape gives 0", {{'=', FLAG, 7}, {'9', FLAG, 4}}, "\x1b", "(1:4):", 0},
        {"bchoiche yes", {{'2', FLAG}}, "y", "(y/n)? y", 1},
        {"bchoiche no", {{'=', FLAG, 7}, {'2', FLAG}}, "n", "(y/n)? n", 0},
        {"a question for a variable past the table", {{'9', 99, 3}}, "2", "(1:3): 2", 0},
        {"pause 0 waits for a key", {{'u', 0}, {'m', 1}}, "x", "G1", 0},
        {"redesc shows where the player is now", {{'l', 4}, {'r'}}, "", "L4", 0},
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
