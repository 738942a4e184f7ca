// SPDX-License-Identifier: GPL-2.0-or-later
// The game's messages, system messages and introduction screens, and the
// debug query.
#include <cstdio>

#include "screen.h"

static void conversation_output() {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
}

// A number outside its table shows nothing, like an absent entry.
int show_game_message(int message) {
    conversation_output();
    if (message < 0 || message > highest_message()) return 0;
    const char* text = pool_text(db.messages[size_t(message)]);
    if (text) text_out(text);
    return 0;
}

int show_sysmsg(int slot) {
    conversation_output();
    if (slot < 0 || slot >= SYSMSG_SLOTS) return 0;
    const char* text = pool_text(db.system_messages[slot]);
    if (text) text_out(text);
    return 0;
}

// A show without a picture is not displayed at all, not even its text.
int display_show(int show) {
    conversation_output();
    if (show < 0 || show > highest_show()) return 0;
    const show_record& s = db.shows[size_t(show)];
    if (!s.picture) return 0;
    text_out(pool_text(s.text));
    show_picture(s.picture);
    return 0;
}

// A line "%n" answers with object n's position and variable n's value, "%"
// or "%0" with the player's location and load. Numbers with no object or
// variable behind them answer 0 for what is missing. Writes with the output
// settings in force: after the command line that replaces the typed query.
int debug_command(const char* line) {
    if (!line || line[0] != '%') return 0;
    int n = read_atoi(line + 1);
    char answer[1024];
    if (n != 0) {
        int value = n > 0 && n < variable_count() ? db.variables[size_t(n)].value : 0;
        std::snprintf(answer, sizeof answer, "Obj. %d is %d, Flag %d = %d", n, effective_location(n),
                      n, value);
    } else {
        std::snprintf(answer, sizeof answer, "Location %d, Objects %d / %d", db.player_location,
                      db.carried_count, db.MaxItems);
    }
    text_out(answer);
    return 1;
}
