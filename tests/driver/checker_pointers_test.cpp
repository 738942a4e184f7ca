// SPDX-License-Identifier: GPL-2.0-or-later
// A run that reads a source, with standard error in a terminal: the numbered
// diagnostics said in words, how many problems --check finds and how to see
// them, and a last line when the run did nothing. Standard output keeps the
// numbered diagnostics alone, and a run whose standard error is no terminal
// hears none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The last line of a text that ends with a line feed.
std::string last_line(const std::string& text) {
    std::string body = text.substr(0, text.empty() ? 0 : text.size() - 1);
    return body.substr(body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1);
}

// A one-room game with an include line on line 8 (a file that may be
// missing) and, after it, `more` lines; the verb and the system messages
// at its end keep the checker from finding anything else.
std::string game(const std::string& include, const std::string& more = "") {
    return "[System]\nStartLocation=1\n[Locations]\n#0,Darkness,,0\nDark.\n#1,Hall,,0\nA hall.\n" + include + "\n" +
           more + "[Sysmsg]\n#1,What?\n#5,No way.\n#10,OK.\n[Verbs]\n#1,north,n\n";
}

program_run run_in_terminal(const fs::path& dir, const std::vector<std::string>& args) {
    program_input input = {"", 0};
    input.error_to_terminal = true;
    return run_program(QUV_BINARY, dir, args, input);
}

TEST(CheckerPointers, EachRunSaysWhatIsWrongAndWhatWasNotDone) {
    const std::string missing = "game.adv:8: the include file \"keeper-msg.adv\" cannot be opened";
    const std::string numbered = "Error 3 at line 8 in file game.adv:\n@keeper-msg.adv\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string last;  // the last line on standard error
    } cases[] = {
        {{"-t", "game", "--keys=empty.keys"}, 0, "quv: game.adv has errors, so the game was not played"},
        {{"--terminal", "game"}, 0, "quv: game.adv has errors, so the game was not played"},
        {{"-c", "game"}, 1, "quv: game.adv has errors, so game.quv was not written"},
        {{"--index=out", "game"}, 1, "quv: game.adv has errors, so no index was written"},
        {{"--export-web=out", "game"}, 1, "quv: game.adv has errors, so no web page was written"},
        {{"--test=walk.test", "game"}, 1, "quv: game.adv has errors, so no test was played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        fs::path dir = fresh_folder("pointers_errors");
        write_text(dir / "game.adv", game("@keeper-msg.adv"));
        write_text(dir / "empty.keys", "");
        write_text(dir / "walk.test", "* t\n> look\n");
        program_run run = run_in_terminal(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, numbered) << "standard output keeps the numbered lines alone";
        EXPECT_TRUE(has(run.err, missing + " (looked in the working folder)\n")) << run.err;
        EXPECT_TRUE(has(run.err, "quv: --check finds 1 problem in game.adv; see it with: quv --check game\n"))
            << run.err;
        EXPECT_EQ(last_line(run.err), c.last) << run.err;
        EXPECT_FALSE(fs::exists(dir / "game.quv"));
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// A source the reader takes without a word, but where --check finds
// something: compiling says so after "Conversion complete", playing before
// the game starts; the game's name is given back as the user wrote it.
TEST(CheckerPointers, ACleanReadWithProblemsPointsAtTheChecker) {
    fs::path dir = fresh_folder("pointers_clean");
    fs::create_directories(dir / "my games");
    write_text(dir / "my games/game.adv", game("", "[Messages]\n#1,Never shown.\n"));
    write_text(dir / "empty.keys", "");
    const std::string pointer =
        "quv: --check finds 1 problem in my games/game.adv; see it with: quv --check 'my games/game.adv'\n";
    program_run compiled = run_in_terminal(dir, {"-c", "my games/game.adv"});
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.out, "");
    EXPECT_EQ(compiled.err, "Q.U.V.: Conversion complete\n" + pointer);
    program_run played = run_in_terminal(dir, {"-t", "my games/game.adv", "--keys=empty.keys"});
    EXPECT_EQ(played.err, pointer + "quv: the key script ended\n");
    // What it points at is there.
    program_run checked = run_program(QUV_BINARY, dir, {"--check", "my games/game.adv"});
    EXPECT_TRUE(has(checked.out, "my games/game.adv:10: warning: message 1 is never shown")) << checked.out;
}

// Warnings: the words and the pointer come before the wait for Enter.
TEST(CheckerPointers, WarningsAreExplainedBeforeTheWaitForEnter) {
    fs::path dir = fresh_folder("pointers_warnings");
    write_text(dir / "game.adv", "A line before any section.\n" + game(""));
    write_text(dir / "empty.keys", "");
    program_input enter = {"\n", 400};
    enter.error_to_terminal = true;
    program_run run = run_program(QUV_BINARY, dir, {"-t", "game", "--keys=empty.keys"}, enter);
    EXPECT_EQ(run.out, "Warning 1 at line 1 in file game.adv:\nA line before any section.\n");
    size_t words = run.err.find("game.adv:1: a line before the first section header");
    size_t pointer = run.err.find("quv: --check finds 1 problem in game.adv");
    size_t wait = run.err.find("Press Enter to play despite the warnings.");
    ASSERT_NE(words, std::string::npos) << run.err;
    EXPECT_LT(words, pointer);
    EXPECT_LT(pointer, wait) << run.err;
}

// A script that reads the program's output gets what it always got.
TEST(CheckerPointers, WithoutATerminalNothingIsAdded) {
    fs::path dir = fresh_folder("pointers_quiet");
    write_text(dir / "game.adv", game("@keeper-msg.adv"));
    program_run run = run_program(QUV_BINARY, dir, {"-c", "game"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Error 3 at line 8 in file game.adv:\n@keeper-msg.adv\n");
    EXPECT_EQ(run.err, "");
}

}  // namespace
