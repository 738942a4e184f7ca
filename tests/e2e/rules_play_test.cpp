// SPDX-License-Identifier: GPL-2.0-or-later
// The rules in play where a walkthrough file cannot say it: a transcript that
// cannot be written, and debug mode (fixtures/rules.test and quitting.test
// play the rest).
#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

struct PlayRules : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("rules.adv");
    }
};

using PlayQuitting = play::Play;

// A transcript that cannot be written does not pass for one that was: the
// game plays to its end, and the failure is told once and in the status.
TEST_F(PlayQuitting, TranscriptThatCannotBeWrittenEndsWithStatusTwo) {
    use_fixture("quitting.adv");
    play::outcome out = run("quitting", "n" "look\n" "look\n" "n", {"--transcript=/dev/full"});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.errors, "quv: cannot write the transcript to /dev/full: No space left on device\n");
}

// In debug mode lines beginning with "%" are queries, not commands, and cost
// no turn; without it they are ordinary (not understood) commands.
TEST_F(PlayRules, DebugQueries) {
    play::outcome debug = run("rules", "n" "look\n" "%\n" "%2\n" "look\n", {"-d"});
    EXPECT_TRUE(in_order(debug, {">look", "Tick 1.", "Location 1, Objects 0 / 5",
                                 "Obj. 2 is 0, Flag 2 = 0", ">look", "Tick 2."}));
    EXPECT_EQ(count_lines(debug, "Tick"), 2);
    EXPECT_EQ(count_lines(debug, "Not understood."), 0);

    play::outcome plain = run("rules", "n" "%\n" "look\n");
    // (A lone "%" hides itself on the command line, as in every text.)
    EXPECT_TRUE(in_order(plain, {"Restore?n", "Not understood.", "Tick 1.", ">look", "Tick 2."}));
    EXPECT_EQ(count_lines(plain, "Location 1"), 0);
}

}  // namespace
