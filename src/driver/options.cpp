// The command line options, kept as one table that both the parser and the
// help text read.
#include <cstdio>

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
        return status;
    }
    return apply_letters(argument + 1);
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
    std::printf("See documentation for more info.\n");
}

void print_version() {
    std::printf("%s\n", VERSION_TEXT);
    std::fflush(stdout);
    message_box("Q.U.V.", VERSION_TEXT);
}
