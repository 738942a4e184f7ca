// Undo (the word, or Ctrl+Z) and again (or g): the player's own commands,
// taken only when the game has no verb of that word.
#include "play_support.h"

namespace {

using play::between;
using play::count_lines;
using play::in_order;

struct PlayUndo : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("world.adv");
        use_fixture("own_words.adv");
    }
};

// Each undo takes back one command: positions, the player's location and the
// variables the events counted go back, and the location is shown again.
// Every command is one level, "i" as much as "north".
TEST_F(PlayUndo, UndoTakesBackOneCommandAtATime) {
    play::outcome out = run("world", "n" "get cloak\n" "wear cloak\n" "north\n" "undo\n" "undo\n"
                                     "i\n" "undo\n" "{Undo}" "{Undo}" "i\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">north", "Garden", "Carried 1", ">undo", "Undone: north.", "Hall",
                               "Carried 1", ">undo", "Undone: wear cloak.", ">i",
                               "You carry: a cloak.", ">undo", "Undone: i.", ">",
                               "Undone: get cloak.", "Carried 0", "You see: a rock, a cloak, a ring.",
                               ">", "Nothing to undo.", ">i", "nothing."}));
}

// At least 50 levels: of 70 commands the last 64 can be taken back.
TEST_F(PlayUndo, SixtyFourLevels) {
    std::string keys = "n";
    for (int i = 0; i < 35; ++i) keys += "north\nsouth\n";
    for (int i = 0; i < 65; ++i) keys += "undo\n";
    play::outcome out = run("world", keys);
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_EQ(count_lines(out, "Undone: south."), 32);
    EXPECT_EQ(count_lines(out, "Undone: north."), 32);
    EXPECT_EQ(count_lines(out, "Nothing to undo."), 1);
}

// A restore, and a new game, begin without anything to undo.
TEST_F(PlayUndo, ARestoreAndANewGameClearTheLevels) {
    play::outcome out = run("world", "n" "get cloak\n" "save\n1" "get ring\n" "restore\n1"
                                     "undo\n" "quit\nyn" "y" "n" "get ring\n" "undo\n" "undo\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">restore", ">undo", "Nothing to undo.", ">quit", ">get ring",
                               ">undo", "Undone: get ring.", ">undo", "Nothing to undo."}));
}

TEST_F(PlayUndo, AgainRepeatsTheLastCommand) {
    play::outcome out = run("world", "n" "g\n" "examine rock\n" "g\n" "again\n" "AGAIN \n" "north\n"
                                     "undo\n" "g\n" "undo\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">g", "Nothing to repeat.", ">examine rock", "A grey rock.", ">g",
                               "A grey rock.", ">again", "A grey rock.", ">AGAIN", "A grey rock.",
                               ">north", "Garden", ">undo", "Undone: north.", ">g", "Garden",
                               ">undo", "Undone: north."}));
    EXPECT_EQ(count_lines(out, "Not understood."), 0) << out.transcript;
}

// The game's own verbs of those words win; Ctrl+Z still undoes.
TEST_F(PlayUndo, TheGamesOwnVerbsWin) {
    play::outcome out = run("own_words", "n" "undo\n" "g\n" "again\n" "{Undo}");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {">undo", "The game's own undo.", ">g", "The game's own g.",
                               ">again", "The game's own g.", ">", "Undone: g."}));
}

}  // namespace
