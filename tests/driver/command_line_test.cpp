// SPDX-License-Identifier: GPL-2.0-or-later
// The command line as a user meets it: help, version, the game's name and
// the --name=value options, run through the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const HELP =
    "Q.U.V., Quovander, v. 2.4\n"
    "Graphic version\n"
    "Options       -h, --help      : Display this page\n"
    "              -v, --version   : Display version info\n"
    "              -d, --debug     : Operate in debug mode\n"
    "              -c, --compile   : Convert text to binary\n"
    "              -t, --text      : Force text file\n"
    "              -b, --binary    : Force binary file\n";
// After the options: the synopsis, and where the documentation is.
const char* const HELP_END =
    "\nUsage: quv [options] [GAME]\nSee documentation for more info.\n"
    "The manual: man quv; the README: README.md (share/doc/quv when installed)\n";

TEST(CommandLine, HelpListsTheOptionsThenOursThenUsageAndTheManual) {
    fs::path dir = fresh_folder("help");
    program_run run = run_program(QUV_BINARY, dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.rfind(HELP, 0), 0u) << run.out;
    ASSERT_GE(run.out.size(), std::string(HELP).size() + std::string(HELP_END).size());
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(HELP_END).size()), HELP_END);
    std::string ours = run.out.substr(std::string(HELP).size());
    for (const char* option :
         {"--keys=FILE", "--transcript=FILE", "--seed=N", "--scale=N", "--font=FILE", "--open=FILE"})
        EXPECT_TRUE(has(ours, "              " + std::string(option))) << option;
}

TEST(CommandLine, VersionPrintsAndShowsABox) {
    fs::path dir = fresh_folder("version");
    program_run run = run_program(QUV_BINARY, dir, {"-v"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Q.U.V. 2.4.0\n");
    EXPECT_EQ(run.err, "Q.U.V.: Q.U.V. 2.4.0\n");
    // Where the box would land on the very file the version went to, it is
    // read once.
    program_run together = run_program("/bin/sh", dir, {"-c", std::string(QUV_BINARY) + " --version 2>&1"});
    EXPECT_EQ(together.out, "Q.U.V. 2.4.0\n");
}

// An unknown long option is still ignored, but named, with the option it
// was probably meant to be; the run then goes on as before.
TEST(CommandLine, UnknownLongOptionsAreNamedAndIgnored) {
    fs::path dir = fresh_folder("unknown_options");
    struct Case {
        const char* option;
        const char* said;
    } cases[] = {
        {"--termnal", "quv: unknown option --termnal (ignored; did you mean --terminal? see quv --help)\n"},
        {"--tset=walk.test", "quv: unknown option --tset=walk.test (ignored; did you mean --test=walk.test? see quv --help)\n"},
        {"--HEPL", "quv: unknown option --HEPL (ignored; did you mean --help? see quv --help)\n"},
        {"--comp", "quv: unknown option --comp (ignored; did you mean --compile? see quv --help)\n"},
        {"--frobnicate", "quv: unknown option --frobnicate (ignored; see quv --help)\n"},
    };
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, {c.option, "game"});
        EXPECT_EQ(run.status, 1) << c.option;
        EXPECT_EQ(run.err, std::string(c.said) + "Error: Cannot find file game.adv nor file game.quv!\n");
    }
    EXPECT_EQ(run_program(QUV_BINARY, dir, {"--", "game"}).err, "Error: Cannot find file game.adv nor file game.quv!\n");
}

// "--test FILE" would take FILE as the game: an option that needs a value
// without its "=" is refused before anything is read.
TEST(CommandLine, AValueOptionWithoutItsValueIsRefused) {
    fs::path dir = fresh_folder("value_missing");
    copy_fixture("driver", "errors.adv", dir / "game.adv");
    write_text(dir / "walk.test", "* t\n> look\n");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--test", "walk.test", "game"}, "quv: --test needs its value after \"=\", as in --test=FILE\n"},
        {{"game", "--INDEX", "out"}, "quv: --index needs its value after \"=\", as in --index=DIR\n"},
        {{"--keys", "game"}, "quv: --keys needs its value after \"=\", as in --keys=FILE\n"},
    };
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, c.args);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, "") << "the game was read";
    }
}

// "quv" alone in a terminal, with no game of its own name: the box, then
// how a game is named.
TEST(CommandLine, NoGameNamedAndNoneOfTheProgramsNameShowsTheUsage) {
    fs::path dir = fresh_folder("usage");
    program_input terminal;
    terminal.error_to_terminal = true;
    program_run run = run_program(QUV_BINARY, dir, {}, terminal, "quv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "Error: Cannot find file quv.adv nor file quv.quv!\n"
              "Usage: quv [options] [GAME]\nquv --help lists the options; man quv tells more.\n");
    // A game named on the line is only missing.
    run = run_program(QUV_BINARY, dir, {"castle"}, terminal, "quv");
    EXPECT_EQ(run.err, "Error: Cannot find file castle.adv nor file castle.quv!\n");
}

// Help or version anywhere ends the program before any file is opened or
// created: the game is not read and the noted options are never acted on.
TEST(CommandLine, HelpOrVersionAfterEverythingElseStillOpensNothing) {
    fs::path dir = fresh_folder("stop_first");
    // This source has errors on purpose: if the program read it, "Error 1" would show up on
    // standard output, which the loop checks for.
    copy_fixture("driver", "errors.adv", dir / "game.adv");
    // The inner vectors name their type because a range-for cannot deduce one from bare nested
    // braces. Both runs share the folder, so a file left by the first would fail the second too.
    for (std::vector<std::string> args : {
             std::vector<std::string>{"game", "--transcript=out.txt", "--keys=missing.keys", "--help"},
             std::vector<std::string>{"-c", "game", "--transcript=out.txt", "-dv"},
         }) {
        program_run run = run_program(QUV_BINARY, dir, args);
        EXPECT_EQ(run.status, 0) << args.back();
        EXPECT_FALSE(has(run.out, "Error 1")) << "the source file was read";
        EXPECT_FALSE(fs::exists(dir / "out.txt"));
        EXPECT_FALSE(fs::exists(dir / "game.quv"));
        EXPECT_FALSE(has(run.err, "missing.keys")) << run.err;
    }
}

TEST(CommandLine, GameNameComesFromTheFirstPlainArgumentOrTheProgramName) {
    fs::path dir = fresh_folder("names");
    // `program` is the name the program is told it was started under, and it counts only when no
    // plain argument is given. An argument keeps its folder, so "../my.games/saga.v2.adv" becomes
    // "../my.games/saga"; a program name loses it, so "/home/me/my.games/castle" becomes "castle".
    struct Case {
        std::vector<std::string> args;
        std::string program;
        std::string box;
    } cases[] = {
        {{}, "C:\\games\\castle.exe", "Error: Cannot find file castle.adv nor file castle.quv!\n"},
        {{}, "/usr/games/castle", "Error: Cannot find file castle.adv nor file castle.quv!\n"},
        {{}, "tower.bin", "Error: Cannot find file tower.adv nor file tower.quv!\n"},
        {{"saga.adv"}, QUV_BINARY, "Error: Cannot find file saga.adv nor file saga.quv!\n"},
        // Only the last part of a path is cut at its first ".".
        {{"./saga"}, QUV_BINARY, "Error: Cannot find file ./saga.adv nor file ./saga.quv!\n"},
        {{"../my.games/saga.v2.adv"}, QUV_BINARY, "Error: Cannot find file ../my.games/saga.adv nor file ../my.games/saga.quv!\n"},
        {{}, "/home/me/my.games/castle", "Error: Cannot find file castle.adv nor file castle.quv!\n"},
        {{"-d", "first", "second"}, QUV_BINARY, "Error: Cannot find file first.adv nor file first.quv!\n"},
        {{"-t", "story.v2"}, QUV_BINARY, "Error: File story.adv not found!\n"},
        {{"-b", "story"}, QUV_BINARY, "Error: File story.quv not found!\n"},
        {{"--compile", "story"}, QUV_BINARY, "Error: File story.adv not found!\n"},
    };
    // The folder holds no game, so every run fails, and the box shows which name was worked out by
    // naming the files it looked for.
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, c.args, {}, c.program);
        EXPECT_EQ(run.status, 1) << c.program;
        EXPECT_EQ(run.err, c.box) << c.program;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, NameTooLongForItsBufferIsRefusedWithABox) {
    fs::path dir = fresh_folder("long_name");
    std::string longest(255, 'n');
    // With ".adv" the argument has 259 characters, yet it is accepted, because the extension is
    // cut off before the 255 limit applies. The box repeats the name in full, so nothing was
    // truncated.
    program_run fits = run_program(QUV_BINARY, dir, {longest + ".adv"});
    EXPECT_EQ(fits.err, "Error: Cannot find file " + longest + ".adv nor file " + longest + ".quv!\n");

    // One character over the limit. The transcript must not appear either: the name is refused
    // before that option is acted on.
    program_run run = run_program(QUV_BINARY, dir, {std::string(256, 'n'), "--transcript=out.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: The game name is too long (at most 255 characters)!\n");
    EXPECT_FALSE(fs::exists(dir / "out.txt"));

    // The limit also holds for a name taken from the program's own path: without "/bin/" there are
    // still 300 characters.
    program_run from_program = run_program(QUV_BINARY, dir, {}, {}, "/bin/" + std::string(300, 'p'));
    EXPECT_EQ(from_program.err, "Error: The game name is too long (at most 255 characters)!\n");
}

TEST(CommandLine, BadValuedOptionsEndWithStatusTwoAndSayWhy) {
    fs::path dir = fresh_folder("bad_options");
    copy_fixture("driver", "clean.adv", dir / "game.adv");
    // `says` is a part of the message: the option's name for a malformed value, the path for a
    // file or folder that cannot be used.
    struct Case {
        std::string option;
        std::string says;
    } cases[] = {
        {"--seed=abc", "--seed"},
        {"--scale=1000", "--scale"},
        {"--keys=", "--keys"},
        {"--keys=missing.keys", "missing.keys"},
        {"--keys=.", "cannot read the key script .: Is a directory"},
        {"--font=missing.psf", "missing.psf"},
        {"--transcript=no/such/folder/t.txt", "no/such/folder/t.txt"},
    };
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, {"game", c.option});
        EXPECT_EQ(run.status, 2) << c.option;
        EXPECT_TRUE(has(run.err, c.says)) << c.option << ": " << run.err;
        // Status 2 is also how a game ends when its key script runs out, so the status alone does
        // not prove a refusal.
        EXPECT_FALSE(has(run.err, "key script ended")) << c.option << ": the game did not start";
    }
}

// A key script is read up to a limit, so one linked to an endless device is
// refused at once, and a huge unknown escape is named cut short.
TEST(CommandLine, KeyScriptsAreReadWithinALimit) {
    fs::path dir = fresh_folder("key_limits");
    copy_fixture("driver", "clean.adv", dir / "game.adv");
    fs::create_symlink("/dev/zero", dir / "endless.keys");
    // About 1 MB of one unclosed-looking name is still under the 16 MB limit, so this script is
    // read and then refused for its content. The message quotes the first 40 characters and "...".
    write_text(dir / "long.keys", "{" + std::string(1 << 20, 'x') + "}");
    struct Case {
        std::string option;
        std::string err;
    } cases[] = {
        {"--keys=endless.keys", "quv: cannot read the key script endless.keys: it is larger than 16 MB\n"},
        {"--keys=long.keys", "quv: long.keys:1: unknown key {" + std::string(40, 'x') + "...}\n"},
    };
    // Standard error is compared whole, so a second message or a longer quotation fails.
    for (const Case& c : cases) {
        program_run run = run_program(QUV_BINARY, dir, {"game", c.option});
        EXPECT_EQ(run.status, 2) << c.option;
        EXPECT_EQ(run.err, c.err) << c.option;
    }
}

}  // namespace
