// SPDX-License-Identifier: GPL-2.0-or-later
// --export-web=DIR writes only inside DIR: the game under its own name
// whatever folder the command line names it in, and only the pictures that
// are PNG files inside the game's folder. A stand-in player (the page with
// its placeholder, the other files empty) sits beside a copy of quv, so
// these run without the web build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every file of the player but its page (src/driver/web_export.cpp copies them all).
const char* const PLAYER_FILES[] = {"player.js", "player.css", "store.js", "text-view.js", "quv.js", "quv.wasm",
                                    "sw.js", "manifest.webmanifest", "favicon.png", "quv.svg", "quv-256.png"};

// quv copied into bin/ with a stand-in player in bin/web/.
fs::path program_with_player(const fs::path& dir) {
    fs::create_directories(dir / "bin/web");
    fs::copy_file(QUV_BINARY, dir / "bin/quv");
    write_text(dir / "bin/web/index.html", "<main data-game=\"\"></main>\n");
    for (const char* name : PLAYER_FILES) write_text(dir / "bin/web" / name, "");
    return dir / "bin/quv";
}

// A game in games/sub/ with three pictures: a PNG of its own, a link to a
// file outside the game's folder, and a text file with a PNG's name.
void write_game(const fs::path& dir) {
    fs::path game = dir / "games/sub";
    fs::create_directories(game / "art");
    write_text(game / "castle.adv",
               "[System]\nStartLocation=1\nImagePath=art\n"
               "[Locations]\n#1,Hall,hall.png,0,2\nA hall.\n#2,Yard,leak.png,0,3\nA yard.\n"
               "#3,Tower,notes.png,0,1\nA tower.\n");
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "examples/pictures/hall.png", game / "art/hall.png");
    write_text(dir / "secret.txt", "the password\n");
    fs::create_symlink("../../../secret.txt", game / "art/leak.png");
    write_text(game / "art/notes.png", "not a picture\n");
}

TEST(WebExport, TheGameGoesIntoTheFolderUnderItsOwnNameHoweverItIsNamed) {
    fs::path dir = fresh_folder("web_export_names");
    fs::path quv = program_with_player(dir);
    write_game(dir);
    fs::create_directories(dir / "games/other");
    struct Case {
        fs::path from;     // the working folder
        std::string game;  // as the command line names it
    } cases[] = {
        {dir, (dir / "games/sub/castle").string()},
        {dir, "games/sub/castle"},
        {dir / "games/other", "../sub/castle"},
        {dir / "games/sub", "castle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        fs::path out = dir / "out";
        fs::remove_all(out);
        program_run run = run_program(quv.string(), c.from, {"--export-web=" + out.string(), c.game});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(out / "castle.quv"));
        EXPECT_NE(read_text(out / "index.html").find("data-game=\"castle\""), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(out / "art/hall.png"));
        std::vector<std::string> written;
        for (const auto& entry : fs::recursive_directory_iterator(out))
            if (!entry.is_directory()) written.push_back(fs::relative(entry.path(), out).string());
        EXPECT_EQ(written.size(), std::size(PLAYER_FILES) + 3) << "the player's files and its page, the game and one picture";
        EXPECT_FALSE(fs::exists(dir / "games/sub/castle.quv")) << "nothing beside the source";
    }
}

TEST(WebExport, OnlyPngFilesInsideTheGamesFolderArePublished) {
    fs::path dir = fresh_folder("web_export_pictures");
    fs::path quv = program_with_player(dir);
    write_game(dir);
    program_run run = run_program(quv.string(), dir / "games/sub", {"--export-web=../../out", "castle"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "out/art/hall.png"));
    EXPECT_FALSE(fs::exists(dir / "out/art/leak.png"));
    EXPECT_FALSE(fs::exists(dir / "out/art/notes.png"));
    EXPECT_NE(run.err.find("the picture art/leak.png leads outside the game's folder; not exported"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the picture art/notes.png is not a PNG file; not exported"), std::string::npos)
        << run.err;

    // A folder planted in the export folder as a link is not written through.
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "linked");
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked/art");
    program_run linked = run_program(quv.string(), dir / "games/sub", {"--export-web=../../linked", "castle"});
    EXPECT_EQ(linked.status, 2);
    EXPECT_NE(linked.err.find("linked/art"), std::string::npos) << linked.err;
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

}  // namespace
