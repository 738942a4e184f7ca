// SPDX-License-Identifier: GPL-2.0-or-later
// The --name=value options for players, authors and tests. They are only
// noted while the command line is read and acted on afterwards, so that a
// help or version option later on the line stops the program before any
// file is opened.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "driver.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "walkthrough/walkthrough.h"
#include "screen/screen.h"

namespace {

struct noted_options {
    std::optional<std::string> keys;
    std::optional<std::string> transcript;
    std::optional<std::string> font;
    std::optional<uint32_t> seed;
    std::optional<int> scale;
    std::optional<std::string> open;
    std::optional<std::string> export_web;
    std::optional<std::string> export_studio;
    std::optional<std::string> index;
    std::optional<std::string> test;
    std::optional<int> status;  // STATUS_ALWAYS or STATUS_QUIET
    bool terminal = false;
    bool decompile = false;
    bool force = false;
    bool check = false;
    bool keep_going = false;
};

noted_options noted;
walkthrough_file walkthrough;  // --test's file, read before play

// A decimal number of digits only, at most `limit`; false for anything else.
bool read_number(const char* text, uint64_t limit, uint64_t* value) {
    if (!*text) return false;
    uint64_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + uint64_t(*c - '0');
        if (v > limit) return false;
    }
    *value = v;
    return true;
}

// Records why the value is refused, for the caller to print.
int refuse(const char* option, const char* wanted, const char* value) {
    record_failure("%s needs %s, not \"%s\"", option, wanted, value);
    return OPTION_REFUSED;
}

int take_file(std::optional<std::string>* slot, const char* option, const char* value) {
    if (!*value) return refuse(option, "a file name", value);
    *slot = value;
    return OPTION_GO_ON;
}

int take_keys(const char* value) { return take_file(&noted.keys, "--keys", value); }
int take_transcript(const char* value) { return take_file(&noted.transcript, "--transcript", value); }
int take_font(const char* value) { return take_file(&noted.font, "--font", value); }
int take_export_web(const char* value) { return take_file(&noted.export_web, "--export-web", value); }
int take_export_studio(const char* value) {
    if (!*value) return refuse("--export-studio", "a folder name", value);
    noted.export_studio = value;
    return OPTION_GO_ON;
}
int take_index(const char* value) {
    if (!*value) return refuse("--index", "a folder name", value);
    noted.index = value;
    return OPTION_GO_ON;
}
int take_test(const char* value) { return take_file(&noted.test, "--test", value); }

// An empty name is what a desktop passes when it starts the program without
// a file: then there is nothing to open.
int take_open(const char* value) {
    if (*value) noted.open = value;
    else noted.open.reset();
    return OPTION_GO_ON;
}

int take_terminal(const char*) {
    noted.terminal = true;
    return OPTION_GO_ON;
}

int take_decompile(const char*) {
    noted.decompile = true;
    return OPTION_GO_ON;
}

int take_force(const char*) {
    noted.force = true;
    return OPTION_GO_ON;
}

int take_check(const char*) {
    noted.check = true;
    return OPTION_GO_ON;
}

int take_keep_going(const char*) {
    noted.keep_going = true;
    return OPTION_GO_ON;
}

int take_seed(const char* value) {
    uint64_t seed;
    if (!read_number(value, UINT32_MAX, &seed))
        return refuse("--seed", "a whole number from 0 to 4294967295", value);
    noted.seed = uint32_t(seed);
    return OPTION_GO_ON;
}

int take_scale(const char* value) {
    uint64_t scale;
    if (!read_number(value, MAX_WINDOW_SCALE, &scale))
        return refuse("--scale", "a whole number from 0 (fit the desktop) to 16", value);
    noted.scale = int(scale);
    return OPTION_GO_ON;
}

// When the status line is written alone: after every change, or quietly.
int take_status(const char* value) {
    if (compare_nocase(value, "always") == 0) noted.status = STATUS_ALWAYS;
    else if (compare_nocase(value, "quiet") == 0) noted.status = STATUS_QUIET;
    else return refuse("--status", "always or quiet", value);
    return OPTION_GO_ON;
}

struct extra_option {
    // With its "=", compared without case like the long options; a name
    // without "=" takes no value and matches only the whole argument.
    const char* name;
    const char* value_name;
    const char* help;
    int (*take)(const char* value);
};

constexpr extra_option EXTRA_OPTIONS[] = {
    {"--keys=", "FILE", "Play without a window, keys from FILE (- = stdin)", take_keys},
    {"--transcript=", "FILE", "Write what the player reads to FILE (- = stdout)", take_transcript},
    {"--seed=", "N", "Seed the random numbers with N", take_seed},
    {"--scale=", "N", "Window scale (0 = largest that fits)", take_scale},
    {"--font=", "FILE", "Draw texts in another 8x14 PSF font", take_font},
    {"--open=", "FILE", "Play FILE in its own folder (for desktops)", take_open},
    {"--export-web=", "DIR", "Write a web page that plays the game into DIR", take_export_web},
    {"--export-studio=", "DIR", "Write the studio (edit, check, play in a browser) into DIR", take_export_studio},
    {"--index=", "DIR", "Write the game's index (map, tables, rules) into DIR", take_index},
    {"--terminal", "", "Play in this terminal: text out, typed lines in", take_terminal},
    {"--status=", "WHEN", "Status line alone: always (each change) or quiet", take_status},
    {"--decompile", "", "Write GAME.adv from GAME.quv", take_decompile},
    {"--force", "", "Let --decompile replace GAME.adv", take_force},
    {"--test=", "FILE", "Run the walkthrough tests in FILE", take_test},
    {"--check", "", "Report every problem in the game, then stop", take_check},
    {"--keep-going", "", "Let --test go on after a test's first failed check", take_keep_going},
};

// The end of a run with a transcript: it is written out first, and one that
// could not be written is reported and turns a clean exit into status 2.
int finish_transcript(int status) {
    if (transcript_close() == 0) return status;
    std::fprintf(stderr, "quv: %s\n", failure_reason());
    return status == 0 ? EXIT_BAD_OPTION : status;
}

}  // namespace

void reset_extra_options() { noted = noted_options(); }

int parse_extra_option(const char* argument) {
    for (const extra_option& option : EXTRA_OPTIONS) {
        int length = int(std::strlen(option.name));
        bool takes_value = option.name[length - 1] == '=';
        if (takes_value ? compare_nocase_n(argument, option.name, length) == 0
                        : compare_nocase(argument, option.name) == 0)
            return option.take(argument + length);
        // "--test FILE" would take FILE as the game's name.
        if (takes_value && std::string(argument).size() == size_t(length - 1) &&
            compare_nocase_n(argument, option.name, length - 1) == 0) {
            record_failure("%.*s needs its value after \"=\", as in %s%s", length - 1, option.name, option.name,
                           option.value_name);
            return OPTION_REFUSED;
        }
    }
    return OPTION_UNKNOWN;
}

std::vector<std::string> extra_option_names() {
    std::vector<std::string> names;
    for (const extra_option& option : EXTRA_OPTIONS) {
        std::string name = option.name;
        if (name.back() == '=') name.pop_back();
        names.push_back(name);
    }
    return names;
}

// Terminal play shows the transcript's text on standard output, so it takes
// neither a key script nor a transcript file of its own.
int start_terminal_play() {
    if (noted.keys || noted.transcript)
        return record_failure("--terminal reads the keyboard and writes to standard output;"
                              " it cannot be used with %s", noted.keys ? "--keys" : "--transcript");
    if (transcript_open("-") != 0) return -1;
    transcript_status_rule(noted.status.value_or(STATUS_QUIET));  // a screen reader hears less
    platform_set_exit_hook(finish_transcript);
    platform_set_terminal({transcript_take_pending, transcript_input_read});
    return 0;
}

// Walkthrough tests play with lines of their own and read what the game
// shows themselves; the file is read whole, and checked, before the game is.
int start_walkthrough_tests() {
    if (noted.keys || noted.transcript || noted.terminal)
        return record_failure("--test plays the game itself; it cannot be used with %s",
                              noted.keys ? "--keys" : noted.transcript ? "--transcript" : "--terminal");
    return read_walkthrough(noted.test->c_str(), &walkthrough);
}

// The key script and the font come first: if either is refused, no
// transcript file has been created yet. The calls that refuse a file record
// why themselves.
int apply_extra_options() {
    if (noted.test && start_walkthrough_tests() != 0) return -1;
    if (noted.terminal && start_terminal_play() != 0) return -1;
    if (noted.keys && platform_set_key_script(noted.keys->c_str()) != 0) return -1;
    if (noted.font && platform_load_font(noted.font->c_str()) != 0) return -1;
    if (noted.scale) platform_set_scale(*noted.scale);
    if (!noted.terminal && !noted.keys) use_window_settings(noted.scale.has_value());
    if (noted.seed) random_seed(*noted.seed);
    if (noted.transcript) {
        if (transcript_open(noted.transcript->c_str()) != 0) return -1;
        transcript_status_rule(noted.status.value_or(STATUS_ALWAYS));
        platform_set_exit_hook(finish_transcript);
    }
    return 0;
}

const char* file_to_open() { return noted.open ? noted.open->c_str() : nullptr; }

const char* web_export_folder() { return noted.export_web ? noted.export_web->c_str() : nullptr; }

const char* studio_export_folder() { return noted.export_studio ? noted.export_studio->c_str() : nullptr; }

const char* index_folder() { return noted.index ? noted.index->c_str() : nullptr; }

void print_extra_option_help() {
    for (const extra_option& option : EXTRA_OPTIONS) {
        std::string names = std::string(option.name) + option.value_name;
        std::printf("%-14s%-20s: %s\n", "", names.c_str(), option.help);
    }
}

int extra_run() {
    if (noted.check) return EXTRA_CHECK;
    if (noted.test) return EXTRA_TEST;
    return noted.decompile ? EXTRA_DECOMPILE : EXTRA_PLAY;
}

const walkthrough_file& walkthrough_tests() { return walkthrough; }

bool extra_force() { return noted.force; }

bool extra_terminal() { return noted.terminal; }

bool extra_keep_going() { return noted.keep_going; }
