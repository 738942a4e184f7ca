// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the walkthrough test file reader: whatever a test
// file holds, it is read into tests or refused with the line that is wrong,
// and every pattern it keeps compiles.
#include <regex.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "walkthrough/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    walkthrough_file file;
    file.name = "fuzz.test";
    if (parse_walkthrough(std::string(reinterpret_cast<const char*>(data), size), &file) != 0) return 0;
    for (const walkthrough_test& test : file.tests) {
        if (test.title.empty()) std::abort();
        for (const walkthrough_step& step : test.steps) {
            if (step.input.size() > WALKTHROUGH_LINE_MAX) std::abort();
            for (const walkthrough_check& check : step.checks) {
                if (check.kind != CHECK_PATTERN) continue;
                regex_t compiled;
                if (regcomp(&compiled, check.text.c_str(), REG_EXTENDED | REG_NOSUB) != 0) std::abort();
                regfree(&compiled);
            }
        }
    }
    return 0;
}
