// SPDX-License-Identifier: GPL-2.0-or-later
// Which file each run mode reads and what follows: play, a compiled game
// file, or a message box. A game that starts to play is given an empty key
// script, so it ends at once with status 2 and says the script ended.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gzip_file.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const PLAYED = "quv: the key script ended";

enum compiled_file { NO_QUV, VALID_QUV, DAMAGED_QUV };
const char* const DAMAGED_BOX =
    "Error: File game.quv is not a valid game file: it ends inside the locations table.\n";

// A folder holding game.adv from `source` (nullptr: none), game.quv as asked
// and an empty key script.
fs::path game_folder(const std::string& name, const char* source, compiled_file quv) {
    fs::path dir = fresh_folder(name);
    write_text(dir / "empty.keys", "");
    if (quv == VALID_QUV) {
        copy_fixture("driver", "clean.adv", dir / "game.adv");
        program_run compiled = run_program(QUV_BINARY, dir, {"-c", "game"});
        EXPECT_EQ(compiled.err, "Q.U.V.: Conversion complete\n");
        fs::remove(dir / "game.adv");
    }
    if (quv == DAMAGED_QUV) write_text(dir / "game.quv", "QVBv23 but nothing after it");
    if (source) copy_fixture("driver", source, dir / "game.adv");
    return dir;
}

TEST(RunModes, EachModeReadsItsFileAndPlaysOrExplains) {
    struct Case {
        std::vector<std::string> args;
        const char* source;
        compiled_file quv;
        bool plays;
        int status;       // when it does not play: the exit status
        std::string err;  // when it does not play: the whole of standard error
        std::string out;  // a part of standard output ("" for none at all)
    } cases[] = {
        {{"game"}, "clean.adv", NO_QUV, true, 2, "", ""},
        // A source with errors is not played; that is no failure of the program.
        {{"game"}, "errors.adv", VALID_QUV, false, 0, "", "Error 1 at line 20 in file game.adv:\n[Bogus]\n"},
        {{"game"}, nullptr, VALID_QUV, true, 2, "", ""},
        {{"game"}, nullptr, NO_QUV, false, 1, "Error: Cannot find file game.adv nor file game.quv!\n", ""},
        // A compiled file the reader refuses is there: it is told as damaged.
        {{"game"}, nullptr, DAMAGED_QUV, false, 1, DAMAGED_BOX, ""},
        {{"-t", "game"}, "clean.adv", VALID_QUV, true, 2, "", ""},
        {{"-t", "game"}, "errors.adv", NO_QUV, false, 0, "", "Error 1 at line 20"},
        {{"-t", "game"}, nullptr, VALID_QUV, false, 1, "Error: File game.adv not found!\n", ""},
        {{"-b", "game"}, "errors.adv", VALID_QUV, true, 2, "", ""},  // the source is not even read
        {{"-b", "game"}, "clean.adv", NO_QUV, false, 1, "Error: File game.quv not found!\n", ""},
        {{"-b", "game"}, "clean.adv", DAMAGED_QUV, false, 1, DAMAGED_BOX, ""},
        {{"game", "-c", "-t", "-b"}, nullptr, VALID_QUV, true, 2, "", ""},  // the last mode wins
        {{"-c", "game"}, nullptr, VALID_QUV, false, 1, "Error: File game.adv not found!\n", ""},
    };
    for (const Case& c : cases) {
        std::string what = (c.args[0] + " " + (c.source ? c.source : "no source") + " quv " +
                            std::to_string(int(c.quv)));
        fs::path dir = game_folder("modes", c.source, c.quv);
        std::vector<std::string> args = c.args;
        args.push_back("--keys=empty.keys");
        program_run run = run_program(QUV_BINARY, dir, args);
        if (c.plays) {
            EXPECT_EQ(run.status, 2) << what;
            EXPECT_TRUE(has(run.err, PLAYED)) << what << ": " << run.err;
            EXPECT_EQ(run.out, "") << what;
        } else {
            EXPECT_EQ(run.status, c.status) << what;
            EXPECT_EQ(run.err, c.err) << what;
            if (c.out.empty())
                EXPECT_EQ(run.out, "") << what;
            else
                EXPECT_TRUE(has(run.out, c.out)) << what << ": " << run.out;
        }
    }
}

// A compiled game the reader refuses is named damaged, with the reason, in
// every run that reads it: played in automatic or binary mode, in the
// terminal, or under a walkthrough test; the check says the same.
TEST(RunModes, ADamagedCompiledGameIsToldWithTheReadersReason) {
    fs::path made = game_folder("damaged_source", nullptr, VALID_QUV);
    std::vector<unsigned char> content = *gunzip(made / "game.quv");
    ASSERT_GT(content.size(), 12u);
    ASSERT_NE(content[6] + content[7], 0xFF + 0xFF) << "there is a location 0";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"bad magic", {'P', 'K', 3, 4, 0, 0, 0, 0}, "it does not begin with the magic of a game file"},
        // The pool comes last: three bytes short ends inside it.
        {"cut short", std::vector<unsigned char>(content.begin(), content.end() - 3), "it ends inside the string pool"},
        {"a count beyond the file", [&] {
             auto b = content;
             b[6] = 0x10;  // the highest location number, 4112
             b[7] = 0x10;
             return b;
         }(), "it ends inside the locations table"},
        {"an offset outside the pool", [&] {
             auto b = content;
             b[8] = 0xFF;  // the name of location 0
             b[9] = 0xFF;
             return b;
         }(), "the name of location 0 points outside the string pool"},
    };
    for (const Case& c : cases) {
        fs::path dir = game_folder("damaged", nullptr, NO_QUV);
        write_gzip(dir / "game.quv", c.bytes);
        std::string box = std::string("File game.quv is not a valid game file: ") + c.reason + ".";
        for (std::vector<std::string> args : {std::vector<std::string>{"game"}, {"-b", "game"},
                                              {"--terminal", "game"}, {"--test=none.test", "game"}}) {
            if (args[0] == "--test=none.test") write_text(dir / "none.test", "* a test\n> look\n");
            if (args[0] != "--terminal" && args[0] != "--test=none.test") args.push_back("--keys=empty.keys");
            program_run run = run_program(QUV_BINARY, dir, args);
            EXPECT_EQ(run.status, 1) << c.what << " " << args[0];
            EXPECT_EQ(run.err, "Error: " + box + "\n") << c.what << " " << args[0];
        }
        program_run check = run_program(QUV_BINARY, dir, {"-b", "--check", "game"});
        EXPECT_EQ(check.status, 1) << c.what;
        EXPECT_EQ(check.err, std::string("quv: game.quv is not a valid game file: ") + c.reason + "\n") << c.what;
    }
    // A file that is truly missing keeps its own words.
    fs::path none = game_folder("damaged_none", nullptr, NO_QUV);
    EXPECT_EQ(run_program(QUV_BINARY, none, {"-b", "game"}).err, "Error: File game.quv not found!\n");
}

// Warnings are acknowledged with one character on standard input before
// play, in every mode but compile mode, which writes nothing instead.
TEST(RunModes, WarningsWaitForOneCharacterExceptWhenCompiling) {
    for (const char* mode : {"-t", "--debug"}) {
        fs::path dir = game_folder("warnings_play", "warnings.adv", NO_QUV);
        program_run run = run_program(QUV_BINARY, dir, {mode, "game", "--keys=empty.keys"}, {"x", 400});
        EXPECT_TRUE(run.waited_for_input) << mode;
        EXPECT_EQ(run.status, 2) << mode;
        EXPECT_TRUE(has(run.err, PLAYED)) << mode;
        EXPECT_TRUE(has(run.out, "Warning 1 at line 1 in file game.adv:\nA line before the first section.\n"));
        EXPECT_FALSE(has(run.err, "Press Enter")) << "only a terminal is told";
    }
    // In a terminal the wait says what it waits for.
    fs::path dir_tty = game_folder("warnings_terminal", "warnings.adv", NO_QUV);
    program_input enter = {"\n", 400};
    enter.error_to_terminal = true;
    program_run told = run_program(QUV_BINARY, dir_tty, {"-t", "game", "--keys=empty.keys"}, enter);
    EXPECT_TRUE(told.waited_for_input);
    EXPECT_EQ(told.status, 2);
    EXPECT_TRUE(has(told.err, "Press Enter to play despite the warnings.\n")) << told.err;
    fs::path dir = game_folder("warnings_compile", "warnings.adv", NO_QUV);
    program_run run = run_program(QUV_BINARY, dir, {"-c", "game"}, {"x", 10000});
    EXPECT_FALSE(run.waited_for_input);
    EXPECT_EQ(run.status, 1) << "nothing was written";
    EXPECT_EQ(run.err, "") << "no box";
    EXPECT_TRUE(has(run.out, "Warning 1 at line 1"));
    EXPECT_FALSE(fs::exists(dir / "game.quv"));
}

TEST(RunModes, CompileWritesOnlyAFlawlessSource) {
    struct Case {
        const char* source;
        std::vector<std::string> args;
        bool written;
        std::string err;
    } cases[] = {
        {"clean.adv", {"--compile", "game"}, true, "Q.U.V.: Conversion complete\n"},
        {"clean.adv", {"-dc", "game"}, true, "Q.U.V.: Conversion complete\n"},
        {"clean.adv", {"game", "-b", "-c"}, true, "Q.U.V.: Conversion complete\n"},
        {"errors.adv", {"-c", "game"}, false, ""},
        {"warnings.adv", {"-c", "game"}, false, ""},
        {nullptr, {"-c", "game"}, false, "Error: File game.adv not found!\n"},
    };
    for (const Case& c : cases) {
        fs::path dir = game_folder("compile", c.source, NO_QUV);
        program_run run = run_program(QUV_BINARY, dir, c.args);
        EXPECT_EQ(run.status, c.written ? 0 : 1) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
        EXPECT_EQ(fs::exists(dir / "game.quv"), c.written) << c.args[0] << " " << (c.source ? c.source : "");
    }
}

// A source with errors is published no more than it is compiled: the
// diagnostics say why, no folder appears and the status says it failed.
TEST(RunModes, ExportOfASourceWithErrorsWritesNothingAndFails) {
    fs::path dir = game_folder("export_errors", "errors.adv", NO_QUV);
    program_run run = run_program(QUV_BINARY, dir, {"--export-web=site", "game"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(has(run.out, "Error 1 at line 20 in file game.adv:\n[Bogus]\n")) << run.out;
    EXPECT_FALSE(fs::exists(dir / "site"));
}

// A folder, a pipe nobody writes to or a device that never ends, with the
// name of a game file, is no game file: it is missing, and nothing waits.
TEST(RunModes, SpecialFilesNamedLikeTheGameFilesCountAsMissing) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-c", "game"}, "Error: File game.adv not found!\n"},
        {{"-t", "game"}, "Error: File game.adv not found!\n"},
        {{"-b", "game"}, "Error: File game.quv not found!\n"},
        {{"game"}, "Error: Cannot find file game.adv nor file game.quv!\n"},
    };
    const char* kinds[] = {"folder", "fifo", "/dev/zero"};
    for (const char* kind : kinds) {
        for (const Case& c : cases) {
            fs::path dir = game_folder("special", nullptr, NO_QUV);
            for (const char* name : {"game.adv", "game.quv"}) {
                fs::path file = dir / name;
                if (kind == kinds[0]) fs::create_directory(file);
                if (kind == kinds[1]) {
                    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
                }
                if (kind == kinds[2]) fs::create_symlink(kind, file);
            }
            std::vector<std::string> args = c.args;
            args.push_back("--keys=empty.keys");
            program_run run = run_program(QUV_BINARY, dir, args);
            EXPECT_EQ(run.status, 1) << kind << " " << c.args[0];
            EXPECT_EQ(run.err, c.err) << kind << " " << c.args[0];
            EXPECT_EQ(run.out, "") << kind << " " << c.args[0];
        }
    }
}

TEST(RunModes, CompiledFileThatCannotBeWrittenIsReported) {
    fs::path dir = game_folder("cannot_write", "clean.adv", NO_QUV);
    fs::create_directory(dir / "game.quv");
    program_run run = run_program(QUV_BINARY, dir, {"-c", "game"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: Cannot write file game.quv!\n");
    EXPECT_TRUE(fs::is_directory(dir / "game.quv"));
}

// The compiled game plays exactly like its source, except that debug mode
// is left behind with the source.
TEST(RunModes, CompiledGamePlaysLikeItsSourceWithoutDebugMode) {
    fs::path dir = game_folder("same_game", "clean.adv", NO_QUV);
    write_text(dir / "walk.keys", "n\nexamine lamp\n%\n");
    ASSERT_EQ(run_program(QUV_BINARY, dir, {"-c", "game"}).err, "Q.U.V.: Conversion complete\n");

    program_run source = run_program(QUV_BINARY, dir, {"-t", "-d", "game", "--keys=walk.keys", "--seed=7", "--transcript=source.txt"});
    program_run compiled = run_program(QUV_BINARY, dir, {"-b", "-d", "game", "--keys=walk.keys", "--seed=7", "--transcript=compiled.txt"});
    EXPECT_EQ(source.status, 2);
    EXPECT_EQ(compiled.status, 2);
    std::string from_source = read_text(dir / "source.txt");
    std::string from_compiled = read_text(dir / "compiled.txt");
    EXPECT_TRUE(has(from_source, "The lamp is dented.")) << from_source;
    EXPECT_TRUE(has(from_source, "Location 1, Objects 0 / 5")) << "debug query answered";
    EXPECT_TRUE(has(from_compiled, "The lamp is dented.")) << from_compiled;
    EXPECT_FALSE(has(from_compiled, "Location 1, Objects")) << "debug mode is off";
    EXPECT_TRUE(has(from_compiled, "Pardon?")) << "the query is an ordinary command";

    // Without the debug query the two runs read the same.
    write_text(dir / "walk.keys", "n\nexamine lamp\nlook\n");
    run_program(QUV_BINARY, dir, {"-t", "game", "--keys=walk.keys", "--seed=7", "--transcript=source.txt"});
    run_program(QUV_BINARY, dir, {"-b", "game", "--keys=walk.keys", "--seed=7", "--transcript=compiled.txt"});
    EXPECT_EQ(read_text(dir / "source.txt"), read_text(dir / "compiled.txt"));
}

}  // namespace
