// SPDX-License-Identifier: GPL-2.0-or-later
// The line editor module: one typed line at a time through libedit's readline
// interface, with the game's command history on Up and Down. The program
// handles Ctrl+C itself, and a command has nothing to complete, so libedit
// catches no signals and Tab types nothing special.
#include <editline/readline.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../line_editor_module.h"

namespace {

std::string last_line;
bool set_up = false;

// The program reads and writes UTF-8 whatever the locale says; libedit takes
// a line apart by the characters of its thread's locale. So while a line is
// read, this thread uses the user's locale when that is UTF-8, else C.UTF-8
// (a terminal left in the "C" locale still gets its accents through); the
// rest of the program keeps its "C" locale.
locale_t utf8_locale() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (user && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
    if (user) freelocale(user);
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
}

struct user_locale {
    locale_t own = utf8_locale();
    locale_t before = own ? uselocale(own) : locale_t(nullptr);
    ~user_locale() {
        if (!own) return;
        uselocale(before);
        freelocale(own);
    }
};

// Done when the module is loaded, while the terminal is still as the player
// left it: libedit edits nothing on a terminal it finds not echoing (it takes
// that for a password prompt), and the program keeps the echo off between
// lines.
void set_up_once() {
    if (set_up) return;
    set_up = true;
    user_locale in_user_locale;
    rl_readline_name = "quv";
    rl_catch_signals = 0;
    rl_inhibit_completion = 1;
    rl_initialize();
}

const char* read_line(const char* prompt, const char* const* history, int count) {
    user_locale in_user_locale;
    set_up_once();
    clear_history();
    for (int i = 0; i < count; ++i) add_history(history[i]);
    char* line = readline(prompt);
    if (!line) return nullptr;
    last_line = line;
    std::free(line);
    return last_line.c_str();
}

const quv_line_editor_api editor_api = {QUV_LINE_EDITOR_ABI, read_line};

}  // namespace

extern "C" __attribute__((visibility("default"))) const quv_line_editor_api* quv_line_editor_module() {
    set_up_once();
    return &editor_api;
}
