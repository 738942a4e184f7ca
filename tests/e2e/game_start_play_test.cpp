// Every game starts from the loaded game: positions (worn and carried ones
// counting), variables, exits and light.
#include "play_support.h"

namespace {

using play::between;
using play::in_order;

struct PlayGameStart : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("start.adv");
    }
};

TEST_F(PlayGameStart, StartingPositionsAndASecondGame) {
    play::outcome out = run("start", "n" "get stone\n" "i\n" "open\n" "dim\n"
                                     "quit\n" "yn" "y" "n" "get stone\n");
    EXPECT_TRUE(in_order(out, {"Restore?n", "Room", "Var 0", "A plain room.",
                               // The worn hat and the carried bag fill both hands.
                               ">get stone", "Hands full.",
                               ">i", "You carry: a hat (worn), a bag.",
                               ">open", "Var 5", "Exits: north.",
                               ">dim", "Darkness", "Dark here.",
                               "Play again?y", "Restore?n", "Room", "Var 0", "A plain room.",
                               ">get stone", "Hands full."}));
    std::string second = between(out, "Play again?y", ">get stone");
    EXPECT_EQ(second.find("Exits:"), std::string::npos) << second;
    EXPECT_EQ(second.find("Darkness"), std::string::npos) << second;
}

}  // namespace
