// SPDX-License-Identifier: GPL-2.0-or-later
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
        {"create", {{ACT_CREATE, GHOST}}, true},
        {"destroy a carried object", {{ACT_DESTROY, COIN}}, true},
        {"get", {{ACT_GET, LAMP}}, true},
        {"wear", {{ACT_WEAR, COIN}}, true},
        {"put", {{ACT_PUT, STONE, 2}}, true},
        {"swap", {{ACT_SWAP, COIN, STONE}}, true},
        {"moveall", {{ACT_MOVEALL, 3, 9}}, true},
        {"object 0", {{ACT_GET, 0}}, true},
        {"go", {{ACT_GO, 6}}, true},
        {"exit", {{ACT_EXIT, 4, 2}}, true},
        {"subst", {{ACT_SUBST, 4, 0}}, true},
        {"light", {{ACT_LIGHT, 0}}, true},
        {"light on a numbered location", {{ACT_LIGHT, 5, 1}}, true},
        {"set, add and sub", {{ACT_SET, FLAG, 3}, {ACT_ADD, SCORE, 2}, {ACT_SUB, SCORE, 7}}, true},
        {"set to the same value", {{ACT_SET, SCORE, 10}}, false},
        {"a move to where it already is", {{ACT_PUT, COIN, LOC_CARRIED}}, false},
        {"numbers outside the tables", {{ACT_GET, 99}, {ACT_GO, 99}, {ACT_SET, 99, 1}, {ACT_AT, 99}, {ACT_EXIT, 1, 2}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_world();
        recompute_fingerprint();
        uint64_t before = state_fingerprint();
        do_action_line(record(KIND_ACTION, c.line));
        uint64_t after = fresh_fingerprint();
        EXPECT_EQ(after != before, c.changes);
    }

    // Drawing a random number moves the generator, and with it the fingerprint.
    build_world();
    recompute_fingerprint();
    uint64_t before = state_fingerprint();
    test_condition_line(record(KIND_IF, {{COND_RANDOM, 1, 2}}), 0, 0, 0, 0, 0);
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

    do_action_line(record(KIND_ACTION, {{ACT_GET, LAMP}, {ACT_GO, 6}, {ACT_SET, FLAG, 4}, {ACT_EXIT, 3, 9}, {ACT_LIGHT, 0}}));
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
