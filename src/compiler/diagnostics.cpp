// SPDX-License-Identifier: GPL-2.0-or-later
// Numbered diagnostics of the source reader: the only texts it prints.
#include <cstdio>

#include "compiler.h"

namespace {

// Every text a diagnostic is made of, in one place.
constexpr const char* DIAGNOSTIC_ERROR = "Error %d ";
constexpr const char* DIAGNOSTIC_WARNING = "Warning %d ";
constexpr const char* DIAGNOSTIC_WHERE = "at line %d in file %s:\n";
constexpr const char* DIAGNOSTIC_LINE = "%s\n";

}  // namespace

// Prints nothing for code 0; otherwise the two lines on standard output: the
// kind and number with the place, then the line itself.
void report_diagnostic(const char* line, int code, int line_number, const char* file_name) {
    if (code == 0) return;
    if (code < 0)
        std::printf(DIAGNOSTIC_ERROR, -code);
    else
        std::printf(DIAGNOSTIC_WARNING, code);
    std::printf(DIAGNOSTIC_WHERE, line_number, file_name ? file_name : "");
    std::printf(DIAGNOSTIC_LINE, line ? line : "");
}
