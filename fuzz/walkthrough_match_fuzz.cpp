// SPDX-License-Identifier: GPL-2.0-or-later
// Matches walkthrough patterns against a screen's text the way the test
// runner judges a pattern check: the input's first line is read as a check
// line of a test file, and when the reader keeps it as a pattern it is
// compiled and matched, with the runner's flags, against the rest of the
// input (its lines joined by spaces, as the runner joins what the player
// read). Whatever the reader accepts must compile and match in bounded time
// and memory; libFuzzer's timeout and memory limit catch one that does not.
#include <regex.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "walkthrough/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    std::string line = input.substr(0, end);
    std::string screen = end == std::string::npos ? "" : input.substr(end + 1);
    std::replace(screen.begin(), screen.end(), '\n', ' ');

    walkthrough_file file;
    file.name = "fuzz.test";
    if (parse_walkthrough("* t\n> look\n" + line + "\n", &file) != 0) return 0;
    if (file.tests.size() != 1 || file.tests[0].steps.size() != 1) return 0;  // the line began a test or a step
    for (const walkthrough_check& check : file.tests[0].steps[0].checks) {
        if (check.kind != CHECK_PATTERN) continue;
        regex_t compiled;
        if (regcomp(&compiled, check.text.c_str(), REG_EXTENDED | REG_NOSUB) != 0) std::abort();
        regexec(&compiled, screen.c_str(), 0, nullptr, 0);
        regfree(&compiled);
    }
    return 0;
}
