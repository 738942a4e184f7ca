// SPDX-License-Identifier: GPL-2.0-or-later
// The command history: the last lines typed, recalled with Up and Down.
#include <cstring>

#include "screen.h"

constexpr int HISTORY_SLOTS = 16;
constexpr int HISTORY_LINE = COMMAND_MAX + 1;  // a command and the NUL

static char history[HISTORY_SLOTS][HISTORY_LINE];
static int write_index = 0;   // the slot the next line goes to
static int browse_index = 0;  // the slot last shown; write_index when not browsing
static int oldest_index = 0;  // the oldest slot Up may reach

static int next_slot(int i) { return (i + 1) % HISTORY_SLOTS; }
static int previous_slot(int i) { return (i + HISTORY_SLOTS - 1) % HISTORY_SLOTS; }

// Copies slot i into buffer (at most COMMAND_MAX characters and a NUL).
static int copy_slot(char* buffer, int i) {
    int length = int(strnlen(history[i], HISTORY_LINE - 1));
    std::memcpy(buffer, history[i], size_t(length));
    buffer[length] = 0;
    return length;
}

int history_reset() {
    std::memset(history, 0, sizeof history);
    write_index = browse_index = oldest_index = 0;
    return 0;
}

int history_add(const char* line) {
    int length = int(strnlen(line, HISTORY_LINE - 1));
    std::memcpy(history[write_index], line, size_t(length));
    history[write_index][length] = 0;
    write_index = next_slot(write_index);
    browse_index = write_index;
    if (write_index == oldest_index) oldest_index = next_slot(oldest_index);
    return length;
}

// The slot at the write index is never shown, so at most 15 lines come back;
// at the oldest one Up keeps showing it.
int history_older(char* buffer) {
    if (browse_index != oldest_index) browse_index = previous_slot(browse_index);
    return copy_slot(buffer, browse_index);
}

std::vector<std::string> history_lines() {
    std::vector<std::string> lines;
    for (int i = oldest_index; i != write_index; i = next_slot(i))
        lines.emplace_back(history[i], strnlen(history[i], HISTORY_LINE - 1));
    return lines;
}

int history_newer(char* buffer) {
    if (browse_index != write_index) browse_index = next_slot(browse_index);
    if (browse_index == write_index) {
        buffer[0] = 0;
        return 0;
    }
    return copy_slot(buffer, browse_index);
}
