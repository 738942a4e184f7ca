// The run-time state as one value: taken, compared and put back, and the
// fingerprint that the rule effects keep current as they change it.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "rule_world.h"

namespace {

using namespace rule_world;

struct RunState : ::testing::Test {
    void SetUp() override { build_world(); }
};

uint64_t fresh_fingerprint() {
    uint64_t kept = state_fingerprint();
    recompute_fingerprint();
    uint64_t fresh = state_fingerprint();
    EXPECT_EQ(kept, fresh);
    return fresh;
}

// Every effect that changes a run-time value notes it: the fingerprint kept
// along the way equals one built from scratch, and it moves when the state
// does.
TEST_F(RunState, TheFingerprintFollowsEveryEffect) {
    struct Case {
        const char* what;
        std::vector<slot> line;
        bool changes;
    } cases[] = {
        {"create", {{'c', GHOST}}, true},
        {"destroy a carried object", {{'d', COIN}}, true},
        {"get", {{'g', LAMP}}, true},
        {"wear", {{'w', COIN}}, true},
        {"put", {{'p', STONE, 2}}, true},
        {"swap", {{'s', COIN, STONE}}, true},
        {"moveall", {{'v', 3, 9}}, true},
        {"object 0", {{'g', 0}}, true},
        {"go", {{'l', 6}}, true},
        {"exit", {{'e', 4, 2}}, true},
        {"subst", {{'t', 4, 0}}, true},
        {"light", {{'i', 0}}, true},
        {"light on a numbered location", {{'i', 5, 1}}, true},
        {"set, add and sub", {{'=', FLAG, 3}, {'+', SCORE, 2}, {'-', SCORE, 7}}, true},
        {"set to the same value", {{'=', SCORE, 10}}, false},
        {"a move to where it already is", {{'p', COIN, LOC_CARRIED}}, false},
        {"numbers outside the tables", {{'g', 99}, {'l', 99}, {'=', 99, 1}, {'a', 99}, {'e', 1, 2}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        recompute_fingerprint();
        uint64_t before = state_fingerprint();
        do_action_line(record('o', c.line));
        uint64_t after = fresh_fingerprint();
        EXPECT_EQ(after != before, c.changes);
    }

    // Drawing a random number moves the generator, and with it the fingerprint.
    build_world();
    recompute_fingerprint();
    uint64_t before = state_fingerprint();
    test_condition_line(record('c', {{'r', 1, 2}}), 0, 0, 0, 0, 0);
    EXPECT_NE(fresh_fingerprint(), before);

    // So does an answer of the player's, even when the value stays the same.
    before = state_fingerprint();
    note_input_taken();
    EXPECT_NE(fresh_fingerprint(), before);
}

TEST_F(RunState, TakenComparedAndPutBack) {
    run_state start;
    take_run_state(&start);
    EXPECT_TRUE(run_state_matches(start));

    do_action_line(record('o', {{'g', LAMP}, {'l', 6}, {'=', FLAG, 4}, {'e', 3, 9}, {'i', 0}}));
    EXPECT_FALSE(run_state_matches(start));
    for (auto change : {+[] { db.carried_count = 0; }, +[] { db.locations[9].light_override = 1; },
                        +[] { db.objects[GHOST].current_location = 2; }}) {
        run_state now;
        take_run_state(&now);
        change();
        EXPECT_FALSE(run_state_matches(now));
    }

    ASSERT_TRUE(put_run_state(start));
    EXPECT_TRUE(run_state_matches(start));
    EXPECT_EQ(effective_location(LAMP), 3);
    EXPECT_EQ(db.player_location, 3);
    EXPECT_EQ(db.variables[FLAG].value, 0);
    EXPECT_EQ(effective_exit(3, 3), 4);
    EXPECT_EQ(db.carried_count, owned_objects());
    fresh_fingerprint();

    // A state of tables of other sizes is refused whole.
    run_state other = start;
    other.objects.push_back(0);
    db.player_location = 7;
    EXPECT_FALSE(put_run_state(other));
    EXPECT_EQ(db.player_location, 7);
}

}  // namespace
