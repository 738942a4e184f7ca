// SPDX-License-Identifier: GPL-2.0-or-later
// A while loop that asks the player runs as long as the answers keep it
// going (the other loops at their limits are in fixtures/loops.test).
#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

struct PlayLoops : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("loops.adv");
    }
};

// The same answer again and again does not make the loop a repeating one:
// the player may answer otherwise at the next round. 1,100 rounds take the
// loop well past the jump where the guard starts looking.
TEST_F(PlayLoops, ALoopThatAsksRunsUntilTheAnswerEndsIt) {
    play::outcome out = run("loops", "n" "ask\n" + std::string(1100, 'n') + "y" "look\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_EQ(count_lines(out, "Ready?"), 1101);
    EXPECT_TRUE(in_order(out, {">ask", "Ready?", "Off we go.", ">look"}));
}

}  // namespace
