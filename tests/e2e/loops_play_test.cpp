// Playing while loops at their limits: a loop that ends is never cut short,
// however long it runs; one that can never end is stopped and play goes on.
#include "play_support.h"

namespace {

using play::between;
using play::count_lines;
using play::in_order;

struct PlayLoops : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("loops.adv");
    }
};

TEST_F(PlayLoops, NestedLoopsOfMoreThanAMillionJumpsEnd) {
    play::outcome out = run("loops", "n" "count\n" "look\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">count", "All 1100 rounds done.", ">look"}));
}

// The endless loop stops as a halt would: the rest of the command is passed
// over, nothing is said, and the next command is played as usual.
TEST_F(PlayLoops, ALoopThatCanNeverEndStops) {
    play::outcome out = run("loops", "n" "spin\n" "count\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    std::string spin = between(out, ">spin", ">count");
    EXPECT_NE(spin.find("Round and round."), std::string::npos) << out.transcript;
    EXPECT_EQ(spin.find("Not understood."), std::string::npos) << out.transcript;
    EXPECT_EQ(count_lines(out, "Should not be seen."), 0) << out.transcript;
    EXPECT_TRUE(in_order(out, {">spin", ">count", "All 1100 rounds done."}));
}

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
