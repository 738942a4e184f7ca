// Scrollback: the lines that scrolled out of the conversation region, paged
// back in the region itself, and the live view put back pixel for pixel.
#include <string>
#include <vector>

#include "screen/text_screen.h"

namespace {

using namespace text_test;

struct Scrollback : TextScreen {
    static constexpr int ROWS = 17;

    // The conversation region's rows as drawn, top first.
    static std::vector<std::string> rows_shown() {
        const text_rect& r = *region_text_rect(REGION_CONVERSATION);
        std::vector<std::string> rows;
        for (int i = 0; i < ROWS; ++i) rows.push_back(text_at(r.x1, r.y1 + 16 * i));
        return rows;
    }

    static std::vector<std::string> lines(int first, int last) {
        std::vector<std::string> out;
        for (int n = first; n <= last; ++n) out.push_back("line " + std::to_string(n));
        return out;
    }

    static void say_lines(int first, int last) {
        for (int n = first; n <= last; ++n) say(("line " + std::to_string(n)).c_str());
    }

    static std::vector<gfx_color> screen() {
        return std::vector<gfx_color>(gfx_screen_pixels(), gfx_screen_pixels() + SCREEN_WIDTH * SCREEN_HEIGHT);
    }
};

TEST_F(Scrollback, PagesBackAndForwardThroughTheKeptLines) {
    say_lines(1, 60);  // lines 44..60 are in the region
    std::vector<gfx_color> live = screen();
    ASSERT_EQ(rows_shown(), lines(44, 60));

    EXPECT_EQ(scrollback_move(16), 1);
    EXPECT_EQ(rows_shown(), lines(28, 44));  // one line of the last view stays
    scrollback_move(16);
    EXPECT_EQ(rows_shown(), lines(12, 28));
    scrollback_move(-3);
    EXPECT_EQ(rows_shown(), lines(15, 31));
    EXPECT_EQ(scrollback_move(-100), 0);  // forward past the end: the live view
    EXPECT_EQ(screen(), live);

    scrollback_move(16);
    scrollback_leave();
    EXPECT_EQ(screen(), live) << "the live view comes back pixel for pixel";
    scrollback_leave();  // not paging: nothing happens
    EXPECT_EQ(screen(), live);
}

TEST_F(Scrollback, KeepsTheLast2000Lines) {
    say_lines(1, 2100);  // the region holds 2084..2100
    EXPECT_EQ(scrollback_lines(), SCROLLBACK_LINES);
    EXPECT_EQ(scrollback_move(100000), 1);  // no further back than the oldest
    EXPECT_EQ(rows_shown(), lines(84, 100));
    scrollback_leave();
}

// A cleared conversation keeps what it showed; above the new lines the
// region shows the empty rows it has.
TEST_F(Scrollback, ClearedLinesAreKept) {
    say_lines(1, 3);
    clear_conversation();
    say_lines(4, 5);
    scrollback_move(3);
    std::vector<std::string> expected = lines(1, 3);
    expected.resize(ROWS, "");
    EXPECT_EQ(rows_shown(), expected);
    scrollback_leave();
    EXPECT_EQ(rows_shown()[ROWS - 2], "line 4");
    EXPECT_EQ(rows_shown()[ROWS - 1], "line 5");
}

// While a command is typed, the paging keys page and any other key goes back
// to the live view and acts: what was typed is kept, the transcript is not
// touched.
TEST_F(Scrollback, TheCommandLineKeepsWhatWasTyped) {
    say_lines(1, 30);
    const int page_keys[] = {'l', 'o', KEY_PAGE_UP, KEY_WHEEL_UP, KEY_PAGE_DOWN, KEY_WHEEL_DOWN,
                             KEY_PAGE_UP, 'o', 'k', KEY_ENTER};
    for (int key : page_keys) key_push(key);
    char line[128];
    read_command(line, 127);
    EXPECT_STREQ(line, "look");
    EXPECT_EQ(rows_shown().back(), ">look");
    EXPECT_EQ(rows_shown()[ROWS - 2], "line 30");
    std::string written = transcript();
    EXPECT_NE(written.find("line 30\n>look\n"), std::string::npos) << written;
}

}  // namespace
