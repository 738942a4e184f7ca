// SPDX-License-Identifier: GPL-2.0-or-later
// A game named with a folder: the name is cut only in its last part, and its
// include files and pictures are found beside it when the working folder
// does not have them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// dir/my.games/castle.adv, whose rooms are in an include file and whose one
// location shows pictures/hall.png, all beside it.
fs::path game_in_dotted_folder(const fs::path& dir) {
    fs::path games = dir / "my.games";
    fs::create_directories(games / "pictures");
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "examples/pictures/hall.png", games / "pictures/hall.png");
    write_text(games / "castle.adv",
               "[System]\nImagePath=pictures\n[Sysmsg]\n#26,Again?\n@rooms.adv\n");
    write_text(games / "rooms.adv", "[Locations]\n#0,Dark,,0\n#1,Great Hall,hall.png,0\nA hall of the included file.\n");
    return games;
}

TEST(Paths, AGameInAnotherFolderReadsItsIncludesAndPicturesFromThere) {
    fs::path dir = fresh_folder("paths_play");
    fs::path games = game_in_dotted_folder(dir);
    fs::create_directories(dir / "work");
    write_text(dir / "work/keys.txt", "n{PrtSc}");
    write_text(games / "keys.txt", "n{PrtSc}");

    program_run far = run_program(QUV_BINARY, dir / "work", {"../my.games/castle.adv", "--keys=keys.txt", "--transcript=-"});
    EXPECT_EQ(far.status, 2) << far.err;
    EXPECT_EQ(has(far.out, "A hall of the included file."), true) << far.out << far.err;
    program_run near = run_program(QUV_BINARY, games, {"castle", "--keys=keys.txt"});
    EXPECT_EQ(near.status, 2) << near.err;
    std::string far_screen = read_text(dir / "work/scrshot.bmp");
    ASSERT_FALSE(far_screen.empty());
    EXPECT_EQ(far_screen, read_text(games / "scrshot.bmp")) << "the same picture from either folder";

    // Without the picture the screen differs, so the picture was really shown.
    fs::rename(games / "pictures/hall.png", games / "pictures/gone.png");
    run_program(QUV_BINARY, dir / "work", {"../my.games/castle", "--keys=keys.txt"});
    EXPECT_NE(read_text(dir / "work/scrshot.bmp"), far_screen);
}

// The working folder is tried first: an include file there wins.
TEST(Paths, TheWorkingFolderComesFirst) {
    fs::path dir = fresh_folder("paths_first");
    game_in_dotted_folder(dir);
    write_text(dir / "rooms.adv", "[Locations]\n#0,Dark,,0\n#1,Great Hall,hall.png,0\nThe working folder's hall.\n");
    write_text(dir / "keys.txt", "n");
    program_run run = run_program(QUV_BINARY, dir, {"my.games/castle", "--keys=keys.txt", "--transcript=-"});
    EXPECT_TRUE(has(run.out, "The working folder's hall.")) << run.out;
}

// Compiling from another folder writes the compiled game beside its source.
TEST(Paths, CompilingFromAnotherFolderWritesBesideTheSource) {
    fs::path dir = fresh_folder("paths_compile");
    fs::path games = game_in_dotted_folder(dir);
    program_run run = run_program(QUV_BINARY, dir, {"-c", "my.games/castle"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(fs::exists(games / "castle.quv"));
    EXPECT_FALSE(fs::exists(dir / "my.quv"));
}

}  // namespace
