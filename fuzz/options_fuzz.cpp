// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary command lines to the option parser and the game-name rules:
// the bytes are cut into arguments at zero bytes, the first being the
// program's path. Whatever they hold (bundles of letters, --name=value
// options with any value, names of any length and any dots), parsing gives
// one of its three answers, the run mode is one of four, and the game name
// taken is a prefix of the argument it came from, cut before the first dot of
// its last part, or refused when it does not fit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "engine/engine.h"

namespace {

std::vector<std::string> arguments_of(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size && arguments.size() <= 64; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }
    return arguments;
}

void check_game_name(const char* named, size_t length) {
    size_t whole = std::strlen(named);
    if (length > whole) std::abort();
    bool taken = take_game_name(named, length);
    if (taken != (length < sizeof game_name)) std::abort();
    if (taken && (std::strlen(game_name) > length || std::strncmp(game_name, named, std::strlen(game_name)) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // the help text
    (void)quiet;
    std::vector<std::string> arguments = arguments_of(data, size);
    run_mode = RUN_AUTOMATIC;
    debug_mode = 0;
    reset_extra_options();

    const char* named = nullptr;
    for (size_t i = 1; i < arguments.size(); ++i) {
        int status = parse_option(arguments[i].c_str());
        if (status != OPTION_GO_ON && status != OPTION_STOP && status != OPTION_REFUSED) std::abort();
        if (status != OPTION_GO_ON) return 0;
        if (!named && arguments[i][0] != '-') named = arguments[i].c_str();
    }
    if (run_mode < RUN_AUTOMATIC || run_mode > RUN_COMPILED_ONLY || (debug_mode != 0 && debug_mode != 1))
        std::abort();

    if (const char* opened = file_to_open()) {
        std::string name = game_name_of_file(opened);
        if (name.find('/') != std::string::npos || std::strstr(opened, name.c_str()) == nullptr) std::abort();
        int mode = run_mode_for_file(opened, run_mode);
        if (mode < RUN_AUTOMATIC || mode > RUN_COMPILED_ONLY) std::abort();
        check_game_name(name.c_str(), name.size());
    }
    const char* program = program_name(arguments[0].c_str());
    if (std::strstr(arguments[0].c_str(), program) == nullptr) std::abort();
    if (!named) named = program;
    size_t length = game_name_length(named);
    const char* last = std::strrchr(named, '/');
    const char* part = last ? last + 1 : named;
    if (std::memchr(part, '.', length - size_t(part - named)) != nullptr) std::abort();
    check_game_name(named, length);
    return 0;
}
