// SPDX-License-Identifier: GPL-2.0-or-later
// The command line options, kept as one table that both the parser and the
// help text read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/database.h"
#include "driver.h"
#include "engine/engine.h"
#include "platform/platform.h"

namespace {

enum option_effect { SHOW_HELP, SHOW_VERSION, SET_DEBUG, SET_MODE };

struct option_entry {
    const char* long_name;
    char letter;
    option_effect effect;
    int mode;  // for SET_MODE
    const char* help;
};

constexpr option_entry OPTIONS[] = {
    {"--help", 'h', SHOW_HELP, 0, "Display this page"},
    {"--version", 'v', SHOW_VERSION, 0, "Display version info"},
    {"--debug", 'd', SET_DEBUG, 0, "Operate in debug mode"},
    {"--compile", 'c', SET_MODE, RUN_COMPILE, "Convert text to binary"},
    {"--text", 't', SET_MODE, RUN_SOURCE_ONLY, "Force text file"},
    {"--binary", 'b', SET_MODE, RUN_COMPILED_ONLY, "Force binary file"},
};

// QUV_VERSION (major.minor.patch) and QUV_RELEASE (major.minor) come from the
// project's version in the build.
constexpr const char* VERSION_TEXT = "Q.U.V. " QUV_VERSION;
constexpr const char* HELP_TITLE = "Q.U.V., Quovander, v. " QUV_RELEASE;
constexpr const char* DOCUMENTATION = "The manual: man quv; the README: README.md (share/doc/quv when installed)";

// Does what one option says; OPTION_STOP once help or version was shown.
int apply(const option_entry& option) {
    switch (option.effect) {
    case SHOW_HELP:
        print_help();
        return OPTION_STOP;
    case SHOW_VERSION:
        print_version();
        return OPTION_STOP;
    case SET_DEBUG:
        debug_mode = 1;
        break;
    case SET_MODE:
        run_mode = option.mode;  // the last mode given wins
        break;
    }
    return OPTION_GO_ON;
}

// Short letters are case-sensitive; letters we do not know are ignored.
int apply_letters(const char* letters) {
    for (const char* c = letters; *c; ++c)
        for (const option_entry& option : OPTIONS)
            if (option.letter == *c && apply(option) == OPTION_STOP) return OPTION_STOP;
    return OPTION_GO_ON;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// Edits (insert, delete, change, swap two neighbours) from one word to the other.
size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The long option a misspelt one was meant to be: the one a few edits away,
// or the only one it begins; "" when none is close.
std::string closest_option(const std::string& word) {
    std::vector<std::string> names;
    for (const option_entry& option : OPTIONS) names.push_back(option.long_name);
    for (const std::string& name : extra_option_names()) names.push_back(name);
    std::string best, only_start;
    size_t best_distance = word.size(), starts = 0;
    for (const std::string& name : names) {
        size_t distance = edit_distance(lower(word), name);
        if (distance < best_distance) best_distance = distance, best = name;
        if (word.size() > 3 && name.compare(0, word.size(), lower(word)) == 0) ++starts, only_start = name;
    }
    // The two dashes do not count towards the word's length.
    if (!best.empty() && best_distance <= 2 && 3 * best_distance <= word.size() - 2) return best;
    return starts == 1 ? only_start : "";
}

// A long option that is none of ours is ignored, as it always was, but named.
void name_unknown_option(const char* argument) {
    std::string text = argument;
    size_t equals = text.find('=');
    std::string word = text.substr(0, equals);
    std::string meant = closest_option(word);
    if (meant.empty()) {
        std::fprintf(stderr, "quv: unknown option %s (ignored; see quv --help)\n", argument);
        return;
    }
    if (equals != std::string::npos) meant += text.substr(equals);
    std::fprintf(stderr, "quv: unknown option %s (ignored; did you mean %s? see quv --help)\n", argument,
                 meant.c_str());
}

// Whether the version box would be one more line in the file the version
// was just printed to: standard output and standard error are the same
// file (one terminal, or one pipe for both), and the box goes to standard
// error, as it does in a terminal or without a desktop.
bool box_repeats_version() {
    struct stat out, err;
    bool one_file = fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
                    out.st_dev == err.st_dev && out.st_ino == err.st_ino;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool desktop = (x11 && *x11) || (wayland && *wayland);
    return one_file && (isatty(STDERR_FILENO) || !desktop);
}

}  // namespace

// Long options match the whole argument, case of A-Z ignored; then our
// --name=value options; then a single "-" starts a bundle of short letters.
// Anything else (the game name, unknown long options) does nothing.
int parse_option(const char* argument) {
    for (const option_entry& option : OPTIONS)
        if (compare_nocase(argument, option.long_name) == 0) return apply(option);
    if (argument[0] != '-') return OPTION_GO_ON;
    if (argument[1] == '-') {
        int status = parse_extra_option(argument);
        if (status == OPTION_REFUSED) std::fprintf(stderr, "quv: %s\n", failure_reason());
        if (status != OPTION_UNKNOWN) return status;
        if (argument[2]) name_unknown_option(argument);
        return OPTION_GO_ON;
    }
    return apply_letters(argument + 1);
}

void print_usage_hint() {
    std::fprintf(stderr, "%s\nquv --help lists the options; man quv tells more.\n", USAGE);
}

void print_help() {
    std::printf("%s\n", HELP_TITLE);
    std::printf("Graphic version\n");
    bool first = true;
    for (const option_entry& option : OPTIONS) {
        char names[32];
        std::snprintf(names, sizeof names, "-%c, %s", option.letter, option.long_name);
        std::printf("%-14s%-16s: %s\n", first ? "Options" : "", names, option.help);
        first = false;
    }
    print_extra_option_help();
    std::printf("\n");
    std::printf("%s\n", USAGE);
    std::printf("See documentation for more info.\n");
    std::printf("%s\n", DOCUMENTATION);
}

// Where the box would only print the version again below itself, once is
// enough.
void print_version() {
    std::printf("%s\n", VERSION_TEXT);
    std::fflush(stdout);
    if (!box_repeats_version()) message_box("Q.U.V.", VERSION_TEXT);
}
