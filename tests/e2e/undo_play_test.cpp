// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and again, where the keys themselves matter: 64 levels, and again
// typed with a trailing blank (fixtures/world.test and own_words.test play
// the rest).
#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

struct PlayUndo : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("world.adv");
    }
};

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

// Taking back every command since a save leaves exactly the saved state: a
// second save then holds the same bytes. A restore forgets what could be
// taken back.
TEST_F(PlayUndo, UndoingToASaveGivesTheSavedBytes) {
    play::outcome out = run("world", "n" "get ring\n" "save\n1" "north\n" "get lamp\n" "get pebble\n"
                                     "south\n" "wear cloak\n" "drop ring\n"
                                     "undo\n" "undo\n" "undo\n" "undo\n" "undo\n" "undo\n"
                                     "save\n2" "north\n" "restore\n1" "undo\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_EQ(count_lines(out, "Undone: "), 6) << out.transcript;
    std::string saved = read_text(folder / "world.sv1");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(read_text(folder / "world.sv2"), saved);
    EXPECT_TRUE(in_order(out, {">restore", ">undo", "Nothing to undo."}));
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

}  // namespace
