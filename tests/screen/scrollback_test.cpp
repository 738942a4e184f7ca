// SPDX-License-Identifier: GPL-2.0-or-later
// Scrollback: the lines that scrolled out of the conversation region, paged
// back in the region itself with a note of where the view is on its bottom
// row, and the live view put back pixel for pixel.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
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

    // While paging: the rows above the bottom one ...
    static std::vector<std::string> older_rows() {
        std::vector<std::string> rows = rows_shown();
        rows.pop_back();
        return rows;
    }

    // ... which says, in inverse colours, where the view is.
    static std::string bottom_note() {
        const text_rect& r = *region_text_rect(REGION_CONVERSATION);
        std::swap(screen_text_style.foreground, screen_text_style.background);
        std::string note = text_at(r.x1, r.y1 + 16 * (ROWS - 1));
        std::swap(screen_text_style.foreground, screen_text_style.background);
        return note;
    }

    static std::string marker(int first, int last, int total) {
        return " Lines " + std::to_string(first) + "-" + std::to_string(last) + " of " +
               std::to_string(total) + ": Page Up, Page Down or the wheel to page, any other key to go back ";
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

    EXPECT_EQ(scrollback_move(15), 1);
    EXPECT_EQ(older_rows(), lines(29, 44));  // one line of the last view stays
    EXPECT_EQ(bottom_note(), marker(29, 44, 60));
    scrollback_move(15);
    EXPECT_EQ(older_rows(), lines(14, 29));
    scrollback_move(-3);
    EXPECT_EQ(older_rows(), lines(17, 32));
    EXPECT_EQ(bottom_note(), marker(17, 32, 60));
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
    EXPECT_EQ(older_rows(), lines(84, 99));
    EXPECT_EQ(bottom_note(), marker(1, 16, 2017));
    scrollback_leave();
}

// A cleared conversation keeps what it showed; above the new lines the
// region shows the empty rows it has.
TEST_F(Scrollback, ClearedLinesAreKept) {
    say_lines(1, 3);
    clear_conversation();
    say_lines(4, 5);
    scrollback_move(100);
    std::vector<std::string> expected = lines(1, 3);
    expected.resize(ROWS - 1, "");
    EXPECT_EQ(older_rows(), expected);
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

// A pause that waits for a key pages too, and ends on the first other key
// with the live view back.
TEST_F(Scrollback, APauseForAKeyPagesMeanwhile) {
    say_lines(1, 30);
    std::vector<gfx_color> live = screen();
    for (int key : {KEY_PAGE_UP, KEY_WHEEL_UP, KEY_WHEEL_DOWN, int('x')}) key_push(key);
    EXPECT_EQ(pause_wait(0), 'x');
    EXPECT_EQ(screen(), live);
}

// Ctrl+Print Screen while paging saves the page on screen, not the live view,
// and the paging goes on until another key.
TEST_F(Scrollback, TheScreenshotKeySavesThePageShown) {
    std::string folder = scratch_path("screenshot_paging");
    std::filesystem::create_directories(folder);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    say_lines(1, 30);
    auto shot = [] {
        save_screenshot();
        return read_file("scrshot.bmp");
    };
    std::string live = shot();
    scrollback_move(15);
    std::string paged = shot();
    scrollback_leave();
    std::filesystem::remove("scrshot.bmp");
    for (int key : {KEY_PAGE_UP, KEY_CTRL_PRTSC, KEY_PAGE_UP, int('x')}) key_push(key);
    EXPECT_EQ(pause_wait(0), 'x');
    std::string saved = read_file("scrshot.bmp");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_NE(paged, live);
    EXPECT_TRUE(saved == paged) << "the screenshot is not the page that was shown";
}

}  // namespace
