// SPDX-License-Identifier: GPL-2.0-or-later
// The bundled demo game, played to its end by its walkthrough.
#include <algorithm>

#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

struct PlayDemo : play::Play {
    void SetUp() override {
        Play::SetUp();
        play::fs::path examples = play::fs::path(QUV_SOURCE_DIR) / "examples";
        play::fs::copy_file(examples / "demo.adv", folder / "demo.adv");
        play::fs::copy(examples / "pictures", folder / "pictures");
    }
};

TEST_F(PlayDemo, WalkthroughReachesTheEnd) {
    std::string keys = read_text(play::fs::path(QUV_SOURCE_DIR) / "examples/walkthrough.keys");
    play::outcome out = run("demo", keys);
    EXPECT_EQ(out.status, 0) << out.errors << out.transcript;
    EXPECT_EQ(out.errors, "");
    EXPECT_TRUE(in_order(out, {"THE OWL HOUSE", "Welcome to the Owl House!",
                               "Outside the Owl House", "Score: 0",
                               ">ring bell", "Dong!", "Dong!", "Dong!", "The echoes die away.",
                               ">down", "Darkness", ">get key", "You fumble about in the dark",
                               ">light lamp", "You light the lamp.",
                               ">talk to owl", "(1:3): 2", "Wise indeed!",
                               ">down", "Wine Cellar", "You can see: a rusty key.",
                               ">open door", "the door swings open", "Score: 20",
                               ">west", "Walled Garden",
                               ">examine coin", "It glitters in the light.",
                               "A heavy gold coin stamped with an owl.",
                               ">sleep", "(y/n)? y", "You doze",
                               ">jump", "You jump on the spot.",
                               ">drop coin", "You have won with 70 points!",
                               "Play again? (y/n)n"}));
    EXPECT_EQ(count_lines(out, "Dong!"), 3);
    EXPECT_EQ(count_lines(out, "You land on your feet."), 0);
    EXPECT_EQ(count_lines(out, "Somewhere a clock strikes eight."), 1);
    EXPECT_EQ(count_lines(out, "I don't understand that."), 0) << out.transcript;
    // One-key answers take no Enter, so no empty command follows them.
    EXPECT_EQ(std::count(out.lines.begin(), out.lines.end(), ">"), 0) << out.transcript;
}

// Without its cloak the garden sends the player back: an event of the turn
// after the move.
TEST_F(PlayDemo, TheColdGardenSendsThePlayerBack) {
    std::string keys = "n" "north\n" "down\n" "get key\n" "up\n" "east\n" "get lamp\n"
                       "light lamp\n" "west\n" "down\n" "get key\n" "up\n" "open door\n"
                       "west\n" "look\n";
    play::outcome out = run("demo", keys);
    // Back in the hall as it was left: the transcript writes the new status
    // line only.
    EXPECT_TRUE(in_order(out, {">open door", ">west", "OK.", "It is far too cold out here",
                               "Score: 10   Turns: 13", ">look"}));
    EXPECT_EQ(play::between(out, "It is far too cold", ">look"), "Score: 10   Turns: 13\n");
    EXPECT_EQ(count_lines(out, "Walled Garden"), 0);
}

}  // namespace
