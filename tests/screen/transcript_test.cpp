// SPDX-License-Identifier: GPL-2.0-or-later
// The transcript: conversation lines as they finally stand, location blocks
// when they change, UTF-8 text, and a complete file however the program ends.
#include <cstdlib>
#include <cstring>

#include "screen/text_screen.h"

namespace {

using namespace text_test;

struct Transcript : TextScreen {
    void SetUp() override {
        TextScreen::SetUp();
        set_sysmsg(11, "You see:");
        add_location(0, "Darkness", "It is dark.");
        add_location(1, "Hall", "A long hall.");
        add_object(1, "lamp", 1);
    }

    static std::string command(const char* keys) {
        push_keys(keys);
        char line[128];
        read_command(line, 127);
        return line;
    }
};

TEST_F(Transcript, LinesInTheOrderThePlayerReadsThem) {
    show_location(1, 1);
    command("lokk\b\bok\n");
    say("You look around.");
    show_location(1, 1);  // unchanged: not written again
    command("take lamp\n");
    db.objects[1].current_location = LOC_CARRIED;
    say("Taken.");
    show_location(1, 1);  // changed: the message above goes first
    key_push('Y');
    ask_yes_no(nullptr);
    EXPECT_EQ(transcript(),
              "\nHall\nA long hall.\nYou see: lamp.\n"
              ">look\n"
              "You look around.\n"
              ">take lamp\n"
              "Taken.\n"
              "\nHall\nA long hall.\n"
              "(y/n)? Y\n");
}

// A turn that changes only the status line writes that line alone; a change
// of the location's own texts writes the whole block again.
TEST_F(Transcript, StatusLineAloneWhenOnlyItChanged) {
    add_variable("turns", 1);
    std::strcpy(db.StatusLine, "Turns: %turns%");
    show_location(1, 1);
    command("wait\n");
    db.variables[1].value = 2;
    show_location(1, 1);
    show_location(1, 1);  // nothing changed: nothing written
    command("take lamp\n");
    db.objects[1].current_location = LOC_CARRIED;
    show_location(1, 1);
    EXPECT_EQ(transcript(),
              "\nHall\nTurns: 1\nA long hall.\nYou see: lamp.\n"
              ">wait\n"
              "Turns: 2\n"
              ">take lamp\n"
              "\nHall\nTurns: 2\nA long hall.\n");
}

// A location the player (look) or a rule (redesc) asks for is written again
// even when nothing in it changed; the redraw after each command is not.
TEST_F(Transcript, ALocationAskedForIsWrittenAgain) {
    show_location(1, 1);
    command("look\n");
    show_location_again(1);
    show_location(1, 1);
    EXPECT_EQ(transcript(),
              "\nHall\nA long hall.\nYou see: lamp.\n"
              ">look\n"
              "\nHall\nA long hall.\nYou see: lamp.\n");
}

// In the terminal the prompt is on screen and the player's line after it, so
// the bottom line is not written again; a line drawn over it afresh (a debug
// answer replacing the query) is new to the player and is.
TEST_F(Transcript, ATerminalLineDrawnOverAfterTheAnswerIsWritten) {
    auto typed_in_terminal = [](const char* typed, const char* drawn_after) {
        output_region = REGION_CONVERSATION;
        output_flags = DRAW_CONVERSATION;
        text_out(">");
        EXPECT_EQ(transcript_take_pending(), ">");
        transcript_input_read();
        output_flags = DRAW_EDIT_LINE;
        text_out(typed);
        text_out(drawn_after);
    };
    typed_in_terminal(">look", ">look");
    typed_in_terminal(">%4", "Obj. 4 is 0, Flag 4 = 0");
    say("next");
    EXPECT_EQ(transcript(), "Obj. 4 is 0, Flag 4 = 0\nnext\n");
}

// A location that draws no line at all (an empty name, no description, no
// location 0) leaves no block behind, not even its blank line.
TEST_F(Transcript, LocationThatDrawsNothingWritesNothing) {
    db.locations[0].name = 0;
    add_location(2, "");
    show_location(2, 1);
    command("look\n");
    show_location(2, 1);
    EXPECT_EQ(transcript(), ">look\n");
}

TEST_F(Transcript, WrappedTextsAndEmptyLines) {
    say("one\\\\three");
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word ";
    say(words.c_str());
    EXPECT_EQ(transcript(), "one\n\nthree\n" + words.substr(0, 99) + "\n" +
                                words.substr(100, 49) + "\n");
}

TEST_F(Transcript, CodePageBecomesUtf8AndTrailingBlanksGo) {
    say("caf\x82 au lait   ");
    say("\x01 \x9B \xE1 \x7F \xFF.");
    say("   ");
    EXPECT_EQ(transcript(), "café au lait\n☺ ¢ ß ⌂ \u00A0.\n\n");
}

TEST_F(Transcript, ClearingWritesTheBottomLineAtOnce) {
    say("first");
    say("second");
    EXPECT_EQ(read_file(transcript_path), "first\n");  // flushed as it scrolled away
    clear_conversation();
    EXPECT_EQ(read_file(transcript_path), "first\nsecond\n");
    say("third");
    draw_frame();  // a new game: the same location is written again
    show_location(1, 1);
    show_location(1, 1);
    draw_frame();
    show_location(1, 1);
    EXPECT_EQ(transcript(),
              "first\nsecond\nthird\n\nHall\nA long hall.\nYou see: lamp.\n"
              "\nHall\nA long hall.\nYou see: lamp.\n");
}

TEST_F(Transcript, EndingTheProgramWritesWhatIsPending) {
    std::string path = scratch_path("ending_exit.transcript");
    EXPECT_EXIT(
        {
            transcript_open(path.c_str());
            say("scrolled");
            say("still at the bottom");
            platform_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), "scrolled\nstill at the bottom\n");
}

// The key queue runs dry in the middle of a command: the line is kept as
// typed so far, without the cursor mark.
TEST_F(Transcript, RunningOutOfKeysWhileTyping) {
    std::string path = scratch_path("ending_keys.transcript");
    EXPECT_EXIT(
        {
            transcript_open(path.c_str());
            say("Where now?");
            push_keys("nor");
            char line[128];
            read_command(line, 127);
        },
        ::testing::ExitedWithCode(2), "the key script ended");
    EXPECT_EQ(read_file(path), "Where now?\n>nor\n");
}

TEST_F(Transcript, StandardOutput) {
    transcript_close();
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(transcript_open("-"), 0);
    say("to the terminal");
    transcript_close();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to the terminal\n");
}

TEST_F(Transcript, FileThatCannotBeCreated) {
    EXPECT_EQ(transcript_open("/nonexistent-folder/transcript.txt"), -1);
    EXPECT_EQ(std::string(failure_reason()),
              "cannot write the transcript to /nonexistent-folder/transcript.txt: No such file or directory");
    say("nowhere");  // nothing is written, nothing breaks
    EXPECT_EQ(transcript_close(), 0);
}

// A full disk: the writing stops at the first line that fails, and closing
// says so (once: a second close has nothing left to report).
TEST_F(Transcript, LinesThatCannotBeWrittenAreReportedAtTheClose) {
    ASSERT_EQ(transcript_open("/dev/full"), 0);
    say("first");
    say("second");
    say("third");
    EXPECT_EQ(transcript_close(), -1);
    EXPECT_EQ(std::string(failure_reason()),
              "cannot write the transcript to /dev/full: No space left on device");
    EXPECT_EQ(transcript_close(), 0);
}

}  // namespace
