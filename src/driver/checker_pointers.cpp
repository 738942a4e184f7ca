// SPDX-License-Identifier: GPL-2.0-or-later
// What a run that reads a source says on standard error about its problems:
// the numbered diagnostics in words, how many problems --check finds and the
// command that lists them, and, when nothing was done, that nothing was.
// Standard output keeps the numbered diagnostics alone. All of it is said
// only when standard error is a terminal, where a person reads it (as the
// wait for Enter after warnings is): a script that reads what the program
// prints gets what it always got, and pays nothing for the checker.
#include <cstdio>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "compiler/compiler.h"
#include "driver.h"
#include "platform/platform.h"

namespace {

std::string name_to_check;  // the game as the user named it

// The name as a shell reads it back: quoted unless it is plain.
std::string shell_word(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-") ==
                             std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

bool pointing_at_checker() { return error_output_is_terminal(); }

void set_name_to_check(const std::string& name) { name_to_check = name; }

std::string check_command() { return "quv --check " + shell_word(name_to_check); }

void tell_diagnostic_sentences(const std::vector<check_problem>& problems) {
    if (!pointing_at_checker()) return;
    std::string sentence;
    for (const check_problem& problem : problems)
        if (explains_diagnostic(problem, &sentence))
            std::fprintf(stderr, "%s:%d: %s\n", problem.file.c_str(), problem.line, sentence.c_str());
}

void point_at_checker(size_t count, const std::string& source_name) {
    if (count == 0 || !pointing_at_checker()) return;
    std::fprintf(stderr, "quv: --check finds %zu problem%s in %s; see %s with: %s\n", count, count == 1 ? "" : "s",
                 source_name.c_str(), count == 1 ? "it" : "them", check_command().c_str());
}

void tell_not_done(const std::string& source_name, int result, const std::string& not_done) {
    if (!pointing_at_checker()) return;
    std::fprintf(stderr, "quv: %s has %s, so %s\n", source_name.c_str(), result < 0 ? "errors" : "warnings",
                 not_done.c_str());
}
