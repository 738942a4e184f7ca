// SPDX-License-Identifier: GPL-2.0-or-later
// The quiet status line: which of its changes a player hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"

namespace {

TEST(StatusLine, TurnCountersAreQuietAfterTheirFirstChange) {
    const struct {
        const char* what;
        std::vector<std::string> lines;  // the status line at each redraw
        std::vector<bool> heard;
    } cases[] = {
        {"a turn counter", {"Score: 0 Turns: 0", "Score: 0 Turns: 1", "Score: 0 Turns: 2", "Score: 0 Turns: 3"},
         {true, true, false, false}},
        {"unchanged", {"Score: 0 Turns: 0", "Score: 0 Turns: 0"}, {true, false}},
        {"a score beside it", {"Score: 0 Turns: 0", "Score: 0 Turns: 1", "Score: 5 Turns: 2", "Score: 5 Turns: 3"},
         {true, true, true, false}},
        {"a score that stood still once is no counter",
         {"Score: 0 Turns: 0", "Score: 0 Turns: 1", "Score: 1 Turns: 2", "Score: 2 Turns: 3"},
         {true, true, true, true}},
        {"taken back by an undo", {"Turns: 1", "Turns: 2", "Turns: 3", "Turns: 2", "Turns: 3"},
         {true, true, false, true, false}},
        {"other words", {"Day 1", "Day 2", "Day 3", "Night 3", "Night 4", "Night 5"},
         {true, true, false, true, true, false}},
        {"digits past counting are words", {"Id 1234567890 T 1", "Id 1234567890 T 2", "Id 1234567891 T 3"},
         {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        status_memory memory;
        std::vector<bool> heard;
        for (const std::string& line : c.lines) heard.push_back(status_line_heard(&memory, line, true));
        EXPECT_EQ(heard, c.heard);
    }
}

// A redraw the player asked for (a restore's jump) is said and teaches
// nothing: the counter stays a counter.
TEST(StatusLine, ARedrawAskedForTeachesNothing) {
    status_memory memory;
    for (const char* line : {"Turns: 1", "Turns: 2", "Turns: 3"}) status_line_heard(&memory, line, true);
    EXPECT_TRUE(status_line_heard(&memory, "Turns: 40", false));
    EXPECT_FALSE(status_line_heard(&memory, "Turns: 41", true));
}

}  // namespace
