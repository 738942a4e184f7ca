// SPDX-License-Identifier: GPL-2.0-or-later
// Playing with saved games, looking at the files: save and restore in one run
// and across two, refused files, quitting with and without saving (playing
// again and a declined quit are in fixtures/world.test).
#include "play_support.h"

namespace {

using play::count_lines;
using play::in_order;

struct PlaySavedGames : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("world.adv");
    }
    bool exists(const char* file) { return play::fs::exists(folder / file); }
};

TEST_F(PlaySavedGames, SaveAndRestoreInOneRun) {
    // A question takes one key and no newline, so the 1 after "save\n" names the slot and "drop
    // ring" is already the next command. Listing nothing after the drop proves that the ring in
    // the last list came from the file.
    play::outcome out = run("world", "n" "get ring\n" "save\n1" "drop ring\n" "i\n"
                                     "restore\n1" "i\n");
    EXPECT_TRUE(in_order(out, {">get ring", "Done.", ">save", "Save slot?1", ">drop ring", "Done.",
                               ">i", "You carry: nothing.", ">restore", "Restore slot?1",
                               ">i", "You carry: a ring."}));
    // file_size throws for a missing path, so the test has to stop here when there is no file.
    ASSERT_TRUE(exists("world.sv1"));
    // Six objects, the placeholder and one variable, locations 0 to 3.
    EXPECT_EQ(play::fs::file_size(folder / "world.sv1"), 38u + 2 * 6 + 2 * 2 + 22 * 3);
    EXPECT_EQ(count_lines(out, "File problem."), 0);
}

// Games named with a folder save beside themselves, each under its own
// name; --open finds the same file, and a walkthrough test keeps its saves
// in its own folder, leaving the game's folder as it was.
TEST_F(PlaySavedGames, GamesInAFolderSaveBesideThemselves) {
    play::fs::create_directories(folder / "games");
    play::fs::rename(folder / "world.adv", folder / "games/castle.adv");
    play::fs::copy_file(folder / "games/castle.adv", folder / "games/tower.adv");
    // Both games have the same content, so the ring tells their saves apart: castle's slot 3 holds
    // it, tower's does not. If they shared a file, the second save would replace the first and
    // castle would come back without the ring.
    run("games/castle", "n" "get ring\n" "save\n3");
    run("games/tower", "n" "save\n3");
    EXPECT_TRUE(exists("games/castle.sv3"));
    EXPECT_TRUE(exists("games/tower.sv3"));
    EXPECT_FALSE(exists("games.sv3"));

    play::outcome opened = run("", "y3" "i\n", {"--open=games/castle.adv"});
    EXPECT_TRUE(in_order(opened, {"Restore slot?3", ">i", "You carry: a ring."}));
    play::outcome named = run("games/tower", "y3" "i\n");
    EXPECT_TRUE(in_order(named, {"Restore slot?3", ">i", "You carry: nothing."}));

    write_text(folder / "saves.test", "* a save and a restore\n> get ring\n> save\n> 3\n> drop ring\n"
                                      "> restore\n> 3\n> i\na ring\n");
    // With the earlier save gone, a castle.sv3 found at the end can only come from the
    // walkthrough.
    play::fs::remove(folder / "games/castle.sv3");
    program_run tested = run_program(QUV_BINARY, folder, {"--test=saves.test", "games/castle"});
    EXPECT_EQ(tested.status, 0) << tested.out << tested.err;
    EXPECT_FALSE(exists("games/castle.sv3")) << "the test's saves stay in its own folder";
}

TEST_F(PlaySavedGames, RestoreInALaterRun) {
    // The script runs out after the slot key, while the game waits for a command; that gives the
    // status 2 expected below.
    play::outcome first = run("world", "n" "get cloak\n" "wear cloak\n" "north\n" "save\n4");
    EXPECT_EQ(first.status, 2);
    ASSERT_TRUE(exists("world.sv4"));

    play::outcome later = run("world", "y4" "i\n");
    EXPECT_TRUE(in_order(later, {"Restore?y", "Restore slot?4", "Garden",
                                 ">i", "You carry: a cloak (worn)."}));
}

TEST_F(PlaySavedGames, MissingAndDamagedFilesChangeNothing) {
    // The length is given because a plain C string would end before the last zero byte, leaving
    // five bytes.
    write_text(folder / "world.sv5", std::string("QSF2\x05\x00", 6));
    write_text(folder / "world.sv6", "not a saved game at all");
    // Slot 7 has no file, so the refused restore must still lead into a new game, and the ring
    // taken there must outlast both later refusals.
    play::outcome out = run("world", "y7" "get ring\n" "restore\n5" "restore\n6" "i\n");
    EXPECT_TRUE(in_order(out, {"Restore?y", "Restore slot?7", "File problem.",
                               ">get ring", "Done.",
                               ">restore", "Restore slot?5", "File problem.",
                               ">restore", "Restore slot?6", "File problem.",
                               ">i", "You carry: a ring."}));
}

TEST_F(PlaySavedGames, ASaveWithBytesAfterItsEndRestoresAndPlaysOn) {
    run("world", "n" "get ring\n" "save\n4");
    ASSERT_TRUE(exists("world.sv4"));
    // The length 10 keeps the zero byte in the middle. The temporary stream closes at the end of
    // this statement, so the bytes are in the file before the next run.
    std::ofstream(folder / "world.sv4", std::ios::binary | std::ios::app) << std::string("more\0bytes", 10);
    play::outcome later = run("world", "y4" "i\n" "drop ring\n" "i\n");
    EXPECT_TRUE(in_order(later, {"Restore slot?4", ">i", "You carry: a ring.", ">drop ring", "Done.",
                                 ">i", "You carry: nothing."}));
    EXPECT_EQ(count_lines(later, "File problem."), 0);
}

TEST_F(PlaySavedGames, QuitAndSave) {
    // The keys after quit answer in turn: really quit, save first, slot 3, no second game. The
    // game ends by itself, hence status 0 and not 2.
    play::outcome out = run("world", "n" "get ring\n" "quit\n" "y" "y" "3" "n");
    EXPECT_EQ(out.status, 0) << out.errors;
    EXPECT_TRUE(in_order(out, {">quit", "Really quit?y", "Save first?y", "Save slot?3",
                               "Play again?n"}));
    EXPECT_TRUE(exists("world.sv3"));
}

TEST_F(PlaySavedGames, QuitWithoutSavingAndEscapeAtTheSlot) {
    struct Case {
        const char* keys;
        const char* last_question;
    } cases[] = {
        {"n" "quit\n" "y" "n" "n", "Save first?n"},
        {"n" "quit\n" "y" "y" "\x1b" "n", "Save slot?"},  // Escape still quits
    };
    for (const Case& c : cases) {
        play::outcome out = run("world", c.keys);
        EXPECT_EQ(out.status, 0) << c.keys << out.errors;
        EXPECT_TRUE(in_order(out, {"Really quit?y", c.last_question, "Play again?n"}));
        // Both cases play in the same folder, so a save left by either is found, whatever its
        // slot.
        for (const auto& entry : play::fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().string().find(".sv"), std::string::npos) << entry.path();
    }
}

}  // namespace
