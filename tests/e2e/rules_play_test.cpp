// Playing the rules: when the events run, every block kind with continue and
// break, while loops, questions, quitting from the events, debug queries.
#include "play_support.h"

namespace {

using play::between;
using play::count_lines;
using play::in_order;

struct PlayRules : play::Play {
    void SetUp() override {
        Play::SetUp();
        use_fixture("rules.adv");
    }
};

// The turn pass runs before every command but the first, and not after an
// empty line, a save, a restore or a declined quit; a command that is not
// understood still costs a turn.
TEST_F(PlayRules, EventsRunInTheRightTurns) {
    play::outcome out = run("rules", "n"
                                     "look\n"
                                     "\n"
                                     "look\n"
                                     "save\n\x1b"
                                     "restore\n\x1b"
                                     "quit\nn"
                                     "xyzzy\n"
                                     "look\n");
    EXPECT_EQ(out.status, 2) << out.errors;
    EXPECT_TRUE(in_order(out, {"Begin pass.", "Restore?n", ">look", "Tick 1.", ">look", "Tick 2.",
                               ">save", "Save slot?", ">restore", "Restore slot?", ">quit",
                               "Really quit?n", ">xyzzy", "Not understood.", "Tick 3.",
                               "Timed event at turn three.", ">look", "Tick 4."}));
    EXPECT_EQ(count_lines(out, "Tick"), 4);
    EXPECT_EQ(count_lines(out, "Begin pass."), 1);
    EXPECT_EQ(between(out, "Restore?n", ">look").find("Tick"), std::string::npos);
}

TEST_F(PlayRules, BlockKindsWithContinueAndBreak) {
    play::outcome out = run("rules", "n" "plain\n" "fbegin\n" "sbegin\n" "plainrun\n" "cont\n"
                                     "contblock\n" "brk\n" "look\n");
    struct Case {
        const char* command;
        const char* next;
        std::vector<std::string> shown;
    } cases[] = {
        // A plain block with nothing run lets a later rule take the command.
        {">plain", ">fbegin", {"Plain block passed on."}},
        // An fbegin block ends the command even so: not understood.
        {">fbegin", ">sbegin", {"Not understood."}},
        {">sbegin", ">plainrun", {"First sbegin action."}},
        {">plainrun", ">cont", {"Inside plain.", "Also inside plain."}},
        // Continue reaches later rules, the continued test and the built-in verb.
        {">cont", ">contblock", {"Continuing.", "Continued seen.", "Verb eighteen."}},
        {">contblock", ">brk", {"Block with continue.", "After the block."}},
        {">brk", ">look", {"Before break.", "After break."}},
    };
    for (const Case& c : cases) {
        std::string shown = between(out, c.command, c.next);
        size_t at = 0;
        for (const std::string& line : c.shown) {
            at = shown.find(line, at);
            ASSERT_NE(at, std::string::npos) << c.command << " shows\n" << shown;
        }
    }
    EXPECT_EQ(count_lines(out, "Should not be seen."), 0) << out.transcript;
    EXPECT_EQ(count_lines(out, "Not understood."), 1) << out.transcript;
}

TEST_F(PlayRules, WhileLoops) {
    play::outcome out = run("rules", "n" "count\n" "search\n" "look\n");
    EXPECT_TRUE(in_order(out, {">count", "Loop 1.", "Loop 2.", "Loop 3.", "Loop done.",
                               ">search", "Search 1.", "Search 2.", "Stopped at 2.", ">look"}));
    EXPECT_EQ(count_lines(out, "Loop "), 4);
    EXPECT_EQ(count_lines(out, "Search "), 2);  // the break left the loop
}

TEST_F(PlayRules, QuestionsIntoVariables) {
    play::outcome out = run("rules", "n"
                                     "ask\n" "xy"       // keys other than y and n are ignored
                                     "ask\n" "n"
                                     "ask\n" "Y"        // the letter's case does not matter
                                     "pick\n" "2"
                                     "pick\n" "x0493"   // only 1 to 3 answer
                                     "pick\n" "\x1b"
                                     "look\n");
    EXPECT_TRUE(in_order(out, {">ask", "Yes or no?", "(y/n)? y", "You said yes.",
                               ">ask", "(y/n)? n", "You said no.",
                               ">ask", "(y/n)? Y", "You said yes.",
                               ">pick", "Pick one of three.", "(1:3): 2", "Picked 2.",
                               ">pick", "(1:3): 3", "Picked 3.",
                               ">pick", "(1:3):", "Escaped.",
                               ">look"}));
}

using PlayQuitting = play::Play;

TEST_F(PlayQuitting, BeginPassQuitIsIgnoredTurnPassQuitEndsTheGame) {
    use_fixture("quitting.adv");
    play::outcome out = run("quitting", "n" "look\n" "look\n" "n");
    EXPECT_EQ(out.status, 0) << out.errors;  // a finished game, declined another round
    EXPECT_TRUE(in_order(out, {"Begin pass quits.", "Restore?n", "Room", ">look", ">look",
                               "Turn pass quits.", "Play again?n"}));
    EXPECT_EQ(out.errors, "");
}

// A transcript that cannot be written does not pass for one that was: the
// game plays to its end, and the failure is told once and in the status.
TEST_F(PlayQuitting, TranscriptThatCannotBeWrittenEndsWithStatusTwo) {
    use_fixture("quitting.adv");
    play::outcome out = run("quitting", "n" "look\n" "look\n" "n", {"--transcript=/dev/full"});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.errors, "quv: cannot write the transcript to /dev/full: No space left on device\n");
}

// In debug mode lines beginning with "%" are queries, not commands, and cost
// no turn; without it they are ordinary (not understood) commands.
TEST_F(PlayRules, DebugQueries) {
    play::outcome debug = run("rules", "n" "look\n" "%\n" "%2\n" "look\n", {"-d"});
    EXPECT_TRUE(in_order(debug, {">look", "Tick 1.", "Location 1, Objects 0 / 5",
                                 "Obj. 2 is 0, Flag 2 = 0", ">look", "Tick 2."}));
    EXPECT_EQ(count_lines(debug, "Tick"), 2);
    EXPECT_EQ(count_lines(debug, "Not understood."), 0);

    play::outcome plain = run("rules", "n" "%\n" "look\n");
    // (A lone "%" hides itself on the command line, as in every text.)
    EXPECT_TRUE(in_order(plain, {"Restore?n", "Not understood.", "Tick 1.", ">look", "Tick 2."}));
    EXPECT_EQ(count_lines(plain, "Location 1"), 0);
}

}  // namespace
