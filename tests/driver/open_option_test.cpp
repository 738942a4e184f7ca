// SPDX-License-Identifier: GPL-2.0-or-later
// --open=FILE, as a desktop starts the program on a game file: the game is
// played in its own folder, whatever folder the program starts in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A game in dir/games whose source is all in an include file, so that it
// reads only when the include is found from the game's folder.
fs::path game_in_a_folder(const fs::path& dir) {
    fs::path games = dir / "games";
    fs::create_directories(games);
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures/world.adv", games / "world.txt");
    write_text(games / "castle.adv", "@world.txt\n");
    return games;
}

TEST(OpenOption, PlaysInTheGamesFolderWithTheOtherFilesFromTheStartingOne) {
    fs::path dir = fresh_folder("open_plays");
    fs::path games = game_in_a_folder(dir);
    write_text(dir / "keys.txt", "n" "get ring\n" "save\n1");
    program_run run =
        run_program(QUV_BINARY, dir, {"--keys=keys.txt", "--open=games/castle.adv", "--transcript=out.txt"});
    EXPECT_EQ(run.status, 2) << run.err;  // the key script ran out after the save
    EXPECT_TRUE(has(run.err, "the key script ended")) << run.err;
    std::string transcript = read_text(dir / "out.txt");
    EXPECT_TRUE(has(transcript, ">get ring")) << transcript;
    EXPECT_TRUE(has(transcript, "Save slot?1")) << transcript;
    EXPECT_FALSE(has(transcript, "File problem.")) << transcript;
    EXPECT_TRUE(fs::exists(games / "castle.sv1"));
    EXPECT_FALSE(fs::exists(dir / "castle.sv1"));

    // Absolute names, from an unrelated folder.
    fs::create_directories(dir / "elsewhere");
    write_text(dir / "look.txt", "n" "look\n");
    program_run absolute = run_program(QUV_BINARY, dir / "elsewhere",
                                       {"--keys=" + (dir / "look.txt").string(),
                                        "--open=" + (games / "castle.adv").string(),
                                        "--transcript=" + (dir / "absolute.txt").string()});
    EXPECT_EQ(absolute.status, 2) << absolute.err;
    EXPECT_TRUE(has(read_text(dir / "absolute.txt"), ">look"));
}

// The file's extension says which of the two files is played; without --open
// the source beside a compiled game wins, as always.
TEST(OpenOption, PlaysTheFileItNames) {
    fs::path dir = fresh_folder("open_names");
    fs::path games = game_in_a_folder(dir);
    program_run compiled = run_program(QUV_BINARY, games, {"-c", "castle"});
    ASSERT_EQ(compiled.err, "Q.U.V.: Conversion complete\n");
    copy_fixture("driver", "errors.adv", games / "castle.adv");
    write_text(dir / "keys.txt", "n" "look\n");

    program_run game =
        run_program(QUV_BINARY, dir, {"--open=games/castle.quv", "--keys=keys.txt", "--transcript=-"});
    EXPECT_EQ(game.status, 2);
    EXPECT_TRUE(has(game.out, ">look")) << game.out;
    EXPECT_FALSE(has(game.out, "Error")) << game.out;

    program_run source = run_program(QUV_BINARY, dir, {"--open=games/castle.adv", "--keys=keys.txt"});
    EXPECT_EQ(source.status, 0);
    EXPECT_TRUE(has(source.out, "Error ")) << source.out;

    program_run forced = run_program(QUV_BINARY, dir, {"-t", "--open=games/castle.quv", "--keys=keys.txt"});
    EXPECT_TRUE(has(forced.out, "Error ")) << "a mode option wins over the extension";
}

TEST(OpenOption, MissingFilesAndFoldersAreReported) {
    fs::path dir = fresh_folder("open_missing");
    fs::create_directories(dir / "games");
    struct Case {
        std::string option;
        int status;
        std::string box;
    } cases[] = {
        {"--open=games/my.castle.quv", 1, "Error: File my.castle.quv not found!\n"},
        {"--open=games/my.castle.adv", 1, "Error: File my.castle.adv not found!\n"},
        {"--open=games/castle", 1, "Error: Cannot find file castle.adv nor file castle.quv!\n"},
        {"--open=nowhere/castle.quv", 2, "Error: Cannot open folder nowhere: No such file or directory!\n"},
        // What a desktop passes when it starts the program without a file.
        {"--open=", 1, "Error: Cannot find file quv.adv nor file quv.quv!\n"},
    };
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, {c.option});
        EXPECT_EQ(run.status, c.status) << c.option;
        EXPECT_EQ(run.err, c.box) << c.option;
    }
}

}  // namespace
