// SPDX-License-Identifier: GPL-2.0-or-later
// Walkthrough tests: the file format, every check kind passing and failing,
// answers to questions, seeds, saved games kept per test, and the option.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/platform.h"
#include "walkthrough/walkthrough.h"
#include "readback_support.h"

namespace {

using namespace readback_test;

// A folder holding the small game of the fixtures and a test file.
fs::path game_folder(const std::string& tests) {
    // Every test calls this at most once, as test_folder names the folder after the running test.
    // The two file names matter: the tests pass "walk" as the game and walk.test as the test file,
    // and the expected reports begin with that name.
    fs::path dir = test_folder();
    // A copy, so that a test can append to walk.adv without changing the fixture. Without options
    // copy_file throws when the source is missing or the target exists, so the folder has to start
    // out empty.
    fs::copy_file(fs::path(QUV_SOURCE_DIR) / "tests/readback/fixtures/walk.adv", dir / "walk.adv");
    write_text(dir / "walk.test", tests);
    return dir;
}

// The order of the tests counts. The fourth saves in slot 1, and the two after it expect "File
// problem." from that slot, which holds only if each test starts without the saves of those before
// it. The fifth also shows that {esc} left the slot question without saving. A backslash before
// "[" or ">" makes the line plain text to look for, and "!" in front turns any check round. Adding
// a test here changes the count of 6 expected below.
constexpr const char* PASSING =
    "# every kind of check, holding\n"
    "* every check kind holds\n"
    "[Hall]\n"
    "Restore?\n"
    "You see: a coin.\n"
    "!Cellar\n"
    "> north\n"
    "[cellar]\n"  // names are compared as the game compares words
    "!{game over}\n"
    "Darkness\n"
    "!You see:\n"
    "> south\n"
    "/You see: a c.in/\n"
    "!/Tails|Heads/\n"
    "> get coin\n"
    "Done.\n"
    "> speech\n"
    "the weather, the harvest and the price of candles in the village\n"  // wrapped on screen
    "> nap\n"
    "Take a nap?\n"
    "> y\n"
    "Naps: 1.\n"
    "!\\[not a check of the place]\n"
    "!\\> is no command here\n"
    "> win\n"
    "You have won!\n"
    "Play again?\n"
    "{game over}\n"
    "> n\n"
    "{game over}\n"
    "\n"
    "* a seed makes the coin fall one way\n"
    "seed 1\n"
    "> flip\n"
    "Heads.\n"
    "* and another seed the other way\n"
    "SEED 3\n"
    "> flip\n"
    "Tails.\n"
    "* a saved game comes back within its test\n"
    "> get coin\n"
    "> save\n"
    "Save slot?\n"
    "> 1\n"
    "> north\n"
    "> restore\n"
    "> 1\n"
    "> look\n"
    "[Hall]\n"
    "!You see: a coin\n"
    "* a key by its name: Escape leaves the slot question\n"
    "> save\n"
    "> {esc}\n"
    "> restore\n"
    "> 1\n"
    "File problem.\n"
    "* the saved games of another test are not there\n"
    "> restore\n"
    "> 1\n"
    "File problem.\n";

TEST(Walkthrough, AFileWhoseChecksAllHoldPasses) {
    fs::path dir = game_folder(PASSING);
    program_run run = run_quv(dir, {"--test=walk.test", "walk"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The whole output is compared, not a part of it, so a stray warning or a screen shown for a
    // passing test would fail here too.
    EXPECT_EQ(run.out, "walk.test: 6 tests, all passed\n");
    // The fourth test of the file does save, so this also shows that its save went somewhere other
    // than beside the game.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".sv"), std::string::npos) << "saved in the game's folder";
}

// Each failure names the file and line, the test, the command and the check,
// and then what the game showed.
TEST(Walkthrough, EveryFailingCheckIsReportedWhereItStands) {
    // The numbers at the right are the line numbers that the expected reports name; a line put in
    // between shifts all that follow. The seed line keeps the reports free of the "(seed N)" that
    // a test without one gets after its title.
    fs::path dir = game_folder(
        "* every check can fail\n"      // 1
        "seed 1\n"                       // 2
        "Nowhere\n"                      // 3
        "> north\n"                      // 4
        "!too dark\n"                    // 5
        "/^Cellar/\n"                    // 6
        "[Hall]\n"                       // 7
        "{game over}\n"                  // 8
        "> win\n"                        // 9
        "!{game over}\n"                 // 10
        "> north\n"                      // 11
        "> look\n"                       // 12
        "* this one passes\n"            // 13
        "> look\n"                       // 14
        "A bare hall.\n");
    program_run run = run_quv(dir, {"--test=walk.test", "--keep-going", "walk"});
    EXPECT_EQ(run.status, 1) << run.err;
    for (const char* line : {
             "walk.test:3: \"every check can fail\", at the start: expected \"Nowhere\"\n  shown:\n"
             "  | Restore?n\n  | \n  | Hall\n  | A bare hall.\n  | You see: a coin.\n  | Exits: north.\n",
             "walk.test:5: \"every check can fail\", after > north: did not expect \"too dark\"\n",
             "walk.test:6: \"every check can fail\", after > north: expected a match for /^Cellar/\n",
             "walk.test:7: \"every check can fail\", after > north: expected the player in [Hall], "
             "and the player is in [Cellar] (location 2)\n",
             "walk.test:8: \"every check can fail\", after > north: expected the game to have ended, "
             "and it goes on\n  shown:\n  | Done.\n  | \n  | Darkness\n  | It is too dark to see.\n",
             "walk.test:10: \"every check can fail\", after > win: expected the game to go on, and it "
             "has ended\n  shown:\n  | You have won!\n  | Play again?\n",
             "walk.test:11: \"every check can fail\", at > north: the game had ended before this line "
             "was typed\n",
             "walk.test: 2 tests, 1 failed\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n---\n" << run.out;
    EXPECT_EQ(run.out.find("walk.test:12"), std::string::npos) << "one report for the lines never typed";
    // The closing quote belongs to the search: reports put the title in quotes, so this finds any
    // report about the passing test.
    EXPECT_EQ(run.out.find("this one passes\""), std::string::npos) << run.out;
}

// Without --keep-going one broken step gives one failure, not one for every
// check after it; the next test still plays.
TEST(Walkthrough, ATestStopsAtItsFirstFailedCheck) {
    fs::path dir = game_folder(
        "* stops at the first failure\n"  // 1
        "> north\n"                       // 2
        "[Hall]\n"                        // 3
        "Darkness\n"                      // 4
        "> south\n"                       // 5
        "Cellar\n"                        // 6
        "* this one passes\n"             // 7
        "> look\n"                        // 8
        "A bare hall.\n");
    program_run run = run_quv(dir, {"--test=walk.test", "walk"});
    EXPECT_EQ(run.status, 1);
    // rfind with position 0 looks only at the very start, so this asks whether the output begins
    // with the text. The text stops at the closing quote because this test has no seed line, and
    // its report goes on with the run's seed.
    EXPECT_EQ(run.out.rfind("walk.test:3: \"stops at the first failure\"", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("walk.test:4"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("walk.test:6"), std::string::npos) << run.out;
    // The first and the last place found are the same only when no second screen was printed.
    EXPECT_EQ(run.out.find("  shown:"), run.out.rfind("  shown:")) << "one screen dump";
    // Two tests are counted although the first was cut short, so the second was still played.
    EXPECT_NE(run.out.find("walk.test: 2 tests, 1 failed\n"), std::string::npos) << run.out;
}

// A game that asks a question of its own before the restore question: the
// test answers its question, the runner the restore question after it, and
// what both showed belongs to the test's answer.
TEST(Walkthrough, TheRestoreQuestionIsAnsweredWhereverItFirstComes) {
    // "!Restore?" stands before the first answer: the restore question may not have come yet.
    // After > y it has come and been answered by the runner, and the player is in the hall. Once
    // the game is played again, both questions come a second time, and there the test types the
    // answer to each itself.
    fs::path dir = game_folder(
        "* a welcome question first\n"
        "Ready for the hall?\n"
        "!Restore?\n"
        "> y\n"
        "Restore?\n"
        "[Hall]\n"
        "> get coin\n"
        "Done.\n"
        "> win\n"
        "> y\n"
        "Ready for the hall?\n"
        "> n\n"
        "Restore?\n"
        "> n\n"
        "[Hall]\n");
    // The stream is a temporary that is closed at the end of this statement, so the added text is
    // on disk before quv reads the game. Opening it with app keeps the copied game in front of the
    // new sections.
    std::ofstream(dir / "walk.adv", std::ios::app) << "[Messages]\n#8,Ready for the hall?\n"
                                                      "[Vars]\nready\n[Events]\nif begin\nthen message 8 bchoiche ready\n";
    program_run run = run_quv(dir, {"--test=walk.test", "walk"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "walk.test: 1 test, all passed\n");
}

// The same file is played twice and only --seed differs: seed 1 gives heads and seed 3 gives
// tails, as in the passing file, so the one check fails and then holds. The failure names the seed
// because the file does not, and a reader needs it to repeat the run.
TEST(Walkthrough, ATestWithoutASeedPlaysWithTheRunsAndSaysWhich) {
    fs::path dir = game_folder("* no seed of its own\n> flip\nTails.\n");
    program_run heads = run_quv(dir, {"--test=walk.test", "--seed=1", "walk"});
    EXPECT_EQ(heads.status, 1);
    EXPECT_NE(heads.out.find("walk.test:3: \"no seed of its own\" (seed 1), after > flip: expected \"Tails.\""),
              std::string::npos)
        << heads.out;
    EXPECT_EQ(run_quv(dir, {"--test=walk.test", "--seed=3", "walk"}).status, 0);
}

TEST(Walkthrough, MistakesInTheFileAreReportedByLineBeforeAnythingPlays) {
    // The reason is only the beginning of the expected message. Some messages go on with the C
    // library's own wording or with a long pattern, which these cases leave open.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"> look\n", "t:1: this line comes before the first test (\"* title\")"},
        {"# a comment\n\n*   \n", "t:3: a test needs a title after \"*\""},
        {"* t\nseed many\n", "t:2: \"seed\" wants a number from 0 to 4294967295"},
        {"* t\nseed 4294967296\n", "t:2: \"seed\" wants a number from 0 to 4294967295"},
        {"* t\n> look\nseed 2\n", "t:3: \"seed\" belongs before the test's first command"},
        {"* t\n/a(b/\n", "t:2: bad regular expression /a(b/: "},
        // The C library would build every repetition out, in gigabytes.
        {"* t\n/a{1,32767}/\n", "t:2: the regular expression /a{1,32767}/ repeats too much"},
        {"* t\n/(a{1,11}){100}/\n", "t:2: the regular expression /(a{1,11}){100}/ repeats too much (at most 1000 repetitions in all)"},
        // Each "+" copies what it repeats: stacked, they double it every time.
        {"* t\n/S)))++++++++++++++++++++++++++++++/\n", "t:2: the regular expression /S)))+++"},
        {"* t\n/(((()++++++++++++++++++++++++++/\n", "t:2: the regular expression /(((()+++"},
        // Repetitions one after another are undefined, and slow to compile.
        {"* t\n/rbago**o*/\n", "t:2: the regular expression /rbago**o*/ repeats a repetition (one of * + ? {n,m} at a time)"},
        {"* t\n/a+{2}/\n", "t:2: the regular expression /a+{2}/ repeats a repetition"},
        {"* t\n/((((((((((a+)+)+)+)+)+)+)+)+)+)+/\n", "t:2: the regular expression /((((((((((a+)+)+)+)+)+)+)+)+)+)+/ repeats too much"},
        {"* t\n[ ]\n", "t:2: \"[]\" names no location"},
        {"* t\n!\n", "t:2: \"!\" checks nothing"},
        {"* t\n>\n> n\n> x\n!  \n", "t:5: \"!\" checks nothing"},
        {"* t\n> {Escape}\n", "t:2: unknown key {Escape}"},
        // Back-references make the C library's matching exponential.
        {"* t\n> look\n/(.*)(.*)(.*)(.*)(.*)\\5\\4\\3\\2\\1x/\n",
         "t:3: the regular expression /(.*)(.*)(.*)(.*)(.*)\\5\\4\\3\\2\\1x/ refers back to a group (\\5), "
         "which can take matching for ever"},
        {"# nothing but comments\n\n", "t: the file holds no test (a test begins with a line \"* title\")"},
        {"", "t: the file holds no test"},
    };
    // Each text gets a new walkthrough_file, so nothing read from one case can reach the next. The
    // name "t" is what the messages begin with; the line number follows it except where the file
    // as a whole is at fault, as when it holds no test.
    for (const Case& c : cases) {
        walkthrough_file file;
        file.name = "t";
        EXPECT_EQ(parse_walkthrough(c.text, &file), -1) << c.text;
        EXPECT_EQ(std::string(failure_reason()).rfind(c.reason, 0), 0u) << failure_reason();
    }
    // Generated cases: zero bytes, groups nested deeper than regcomp's stack
    // (and a recursive count's) would take, a pattern far longer than any
    // line of a screen, which is not printed back.
    std::string nested = std::string(251, '(') + "a" + std::string(251, ')');
    // 251 groups make a pattern of 503 characters, within the length limit, so the depth is what
    // is refused. This one has 400001 characters and is far deeper, yet the expected message is
    // about its length: that check has to come before anything that walks the groups.
    std::string deeper = std::string(200000, '(') + "a" + std::string(200000, ')');
    struct Generated {
        // A std::string and not a const char*, which would end at the first zero byte and hide
        // what is tested. For the same reason the literals below are given with their lengths.
        std::string text;
        const char* reason;
    } generated[] = {
        {std::string("* t\n/a\0b/\n", 11), "t:2: the regular expression on this line holds a zero byte"},
        {std::string("* t\n!/a\0b/\n", 12), "t:2: the regular expression on this line holds a zero byte"},
        {std::string("* t\nA\0B\n", 9), "t:2: this line holds a zero byte"},
        {std::string("* t\n> look\n[Ha\0ll]\n", 20), "t:3: this line holds a zero byte"},
        {"* t\n/" + nested + "/\n", "t:2: the regular expression on this line nests groups more than 250 deep"},
        {"* t\n/" + deeper + "/\n", "t:2: the regular expression on this line is longer than 1000 characters"},
        {"* t\n/" + std::string(1 << 20, 'x') + "/\n",
         "t:2: the regular expression on this line is longer than 1000 characters"},
    };
    // One object serves all the refused texts from here on, and its name is set once, so a failed
    // parse must leave the name as it was.
    walkthrough_file file;
    file.name = "t";
    for (const Generated& c : generated) {
        EXPECT_EQ(parse_walkthrough(c.text, &file), -1) << c.reason;
        // Compared whole, unlike the cases above, to show that neither the pattern nor the rest of
        // the line is printed back.
        EXPECT_STREQ(failure_reason(), c.reason);
    }
    // One character more than a typed line may hold. The expected message spells out 127, so that
    // text and WALKTHROUGH_LINE_MAX have to change together.
    std::string long_line = "* t\n> " + std::string(WALKTHROUGH_LINE_MAX + 1, 'x') + "\n";
    EXPECT_EQ(parse_walkthrough(long_line, &file), -1);
    EXPECT_STREQ(failure_reason(), "t:2: a typed line holds at most 127 characters");

    fs::path dir = game_folder("* t\n/[/\n");
    program_run run = run_quv(dir, {"--test=walk.test", "walk"});
    // Status 2 and an empty standard output tell a file that cannot be played from one whose
    // checks failed, which gives 1 and reports on standard output.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("quv: walk.test:2: bad regular expression /[/: ", 0), 0u) << run.err;
}

// These stand at the limits or only look like something refused. (a{1,10}){1,100} makes 10 times
// 100, exactly the 1000 allowed, where {1,11} under {100} made 1100. Three stacked "+" double only
// to 8, while ten would reach 1024; the twelve in a row are not stacked and do not multiply.
// Braces and \1 inside brackets are plain characters, as are escaped braces, so \{99999\} repeats
// nothing. The last two have exactly 250 nested groups and 1000 characters.
TEST(Walkthrough, PatternsWithinTheRepetitionLimitAreKept) {
    for (const std::string& pattern : std::vector<std::string>{"(a{1,10}){1,100}", "[{]{1000}", "[]{]{1000}", "\\{99999\\}", "x{2,}y{3}z?",
                                "a+ b+ c+ d+ e+ f+ g+ h+ i+ j+ k+ l+", "((a+)+)+b", "x)+y", "[\\1]x\\.",
                                std::string(250, '(') + "a" + std::string(250, ')'), std::string(1000, 'x')}) {
        walkthrough_file file;
        file.name = "t";
        // Only the first 40 characters go into the failure message, as the longest pattern has
        // 1000.
        EXPECT_EQ(parse_walkthrough("* t\n/" + pattern + "/\n", &file), 0)
            << pattern.substr(0, 40) << ": " << failure_reason();
    }
}

TEST(Walkthrough, TheFileReadsIntoTestsStepsAndChecks) {
    walkthrough_file file;
    file.name = "t";
    // The text begins with a UTF-8 byte order mark. Unless it is skipped, the first line does not
    // begin with "*" and would be refused as standing before the first test. Blanks after a title
    // and around a command are dropped, and {GAME OVER} is read whatever its case.
    ASSERT_EQ(parse_walkthrough("\xEF\xBB\xBF* first  \r\nseed 7\nOpening\n>   get coin  \n!/x/\n![Hall]\n!{GAME OVER}\n"
                                ">\n* second\n",
                                &file),
              0);
    // The sizes are asserted, not just expected, since the lines after them index into the
    // vectors.
    ASSERT_EQ(file.tests.size(), 2u);
    const walkthrough_test& first = file.tests[0];
    EXPECT_EQ(first.title, "first");
    EXPECT_EQ(first.seed, 7u);
    // Checks before the first command belong to the test's opening and not to a step; they look at
    // what the game shows at the start.
    ASSERT_EQ(first.opening.size(), 1u);
    EXPECT_EQ(first.opening[0].text, "Opening");
    ASSERT_EQ(first.steps.size(), 2u);
    EXPECT_EQ(first.steps[0].input, "get coin");
    // Lines are counted from 1 over the whole file: title, seed, Opening, then this command.
    EXPECT_EQ(first.steps[0].line, 4);
    ASSERT_EQ(first.steps[0].checks.size(), 3u);
    for (const walkthrough_check& check : first.steps[0].checks) EXPECT_TRUE(check.negated);
    EXPECT_EQ(first.steps[0].checks[0].kind, CHECK_PATTERN);
    EXPECT_EQ(first.steps[0].checks[1].kind, CHECK_LOCATION);
    EXPECT_EQ(first.steps[0].checks[2].kind, CHECK_GAME_OVER);
    EXPECT_EQ(first.steps[1].input, "");  // Enter alone
    // The 7 of the first test does not carry over: a test without a seed line has none, and takes
    // the run's.
    EXPECT_FALSE(file.tests[1].seed);
}

// Lines end at a line feed, a carriage return and a line feed, or a carriage
// return alone, in any mix: the same file reads the same with each.
TEST(Walkthrough, EveryKindOfLineEndEndsALine) {
    // The last text mixes all three line ends and has none after its final line, which must still
    // be read as a step.
    for (const char* text : {"* t\n> north\n[Cellar]\n!Hall\n> south\n",
                             "* t\r\n> north\r\n[Cellar]\r\n!Hall\r\n> south\r\n",
                             "* t\r> north\r[Cellar]\r!Hall\r> south\r",
                             "* t\n> north\r[Cellar]\r\n!Hall\n> south"}) {
        walkthrough_file file;
        file.name = "t";
        ASSERT_EQ(parse_walkthrough(text, &file), 0) << failure_reason();
        ASSERT_EQ(file.tests.size(), 1u);
        const walkthrough_test& test = file.tests[0];
        EXPECT_EQ(test.title, "t");
        ASSERT_EQ(test.steps.size(), 2u);
        EXPECT_EQ(test.steps[1].line, 5);
        ASSERT_EQ(test.steps[0].checks.size(), 2u);
        EXPECT_EQ(test.steps[0].checks[0].kind, CHECK_LOCATION);
        EXPECT_EQ(test.steps[0].checks[1].text, "Hall");
    }
    // Played: the check that fails in the file of carriage returns is read, and fails.
    fs::path dir = game_folder("* t\rseed 1\r> north\r[Hall]\r");
    // Were a carriage return not a line end, the whole file would be a single title with nothing
    // to check, and the run would pass with status 0.
    program_run run = run_quv(dir, {"--test=walk.test", "walk"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("walk.test:4: \"t\", after > north: expected the player in [Hall]"), std::string::npos)
        << run.out;
}

TEST(Walkthrough, TheOptionRefusesWhatItCannotUse) {
    fs::path dir = game_folder("* t\n> look\n");
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
    // quv has to find out what kind of file it is first, or the run would hang.
    ASSERT_EQ(mkfifo((dir / "pipe.test").c_str(), 0600), 0);
    // Status 2 marks a --test option that cannot be used; a game that cannot be found gives 1. The
    // text for "." stops before the system's reason.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* said;  // on standard error
    } cases[] = {
        {{"--test=walk.test", "--keys=walk.test", "walk"}, 2, "quv: --test plays the game itself; it cannot be used with --keys"},
        {{"--test=walk.test", "--terminal", "walk"}, 2, "quv: --test plays the game itself; it cannot be used with --terminal"},
        {{"--test=missing.test", "walk"}, 2, "quv: cannot read the test file missing.test: No such file or directory"},
        {{"--test=.", "walk"}, 2, "quv: cannot read the test file .: "},
        {{"--test=pipe.test", "walk"}, 2, "quv: cannot read the test file pipe.test: it is not an ordinary file"},
        {{"--test=", "walk"}, 2, "quv: --test needs a file name"},
        {{"--test=walk.test", "other"}, 1, "Error: Cannot find file other.adv nor file other.quv!"},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.arguments) what += (what.empty() ? "" : " ") + a;
        program_run run = run_quv(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << what;
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << what << ": " << run.err;
    }
    // A source with errors is not played; one with warnings is, without
    // waiting for anyone to acknowledge them.
    write_text(dir / "broken.adv", "[Bogus]\n");
    program_run broken = run_quv(dir, {"--test=walk.test", "broken"});
    EXPECT_EQ(broken.status, 1);
    // The output holds the error and nothing more, so no test was played, although walk.test has
    // no check that could fail.
    EXPECT_EQ(broken.out, "Error 1 at line 1 in file broken.adv:\n[Bogus]\n");
    write_text(dir / "warned.adv", "[Locations]\n#x,Hall\n");
    program_run warned = run_quv(dir, {"--test=walk.test", "warned"});
    EXPECT_EQ(warned.status, 0);
    // The warning comes first and the tests follow in the same run.
    EXPECT_EQ(warned.out, "Warning 2 at line 2 in file warned.adv:\n#x,Hall\nwalk.test: 1 test, all passed\n");
}

TEST(Walkthrough, TheDemosWalkthroughPasses) {
    fs::path dir = test_folder();
    fs::path examples = fs::path(QUV_SOURCE_DIR) / "examples";
    // quv runs in an empty folder, so both files are given by their path. The game has no
    // extension, as "walk" has none in the other tests.
    program_run run = run_quv(dir, {"--test=" + (examples / "demo.test").string(), (examples / "demo").string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The number is left out so that the demo can gain tests, but the plural needs more than one:
    // a single test is reported as "1 test".
    EXPECT_NE(run.out.find("tests, all passed\n"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(examples / "demo.sv1")) << "the tests save in folders of their own";
}

}  // namespace
