// quv --check: reads a game's source (or its compiled game file) and reports
// every problem it can find, one line each, in the form editors understand:
//   castle.adv:14: warning: unknown action "mesage" (did you mean "message"?)
#pragma once

#include <string>

// Reads the source file (printing the compiler's numbered diagnostics as
// usual), or the compiled game file when there is no source or
// `compiled_only` is set, and prints the findings on standard output.
// Returns 0 when nothing was reported, 1 otherwise (also when no game could
// be read: then the reason is printed on standard error).
int check_game(const std::string& source_name, const std::string& compiled_name, bool compiled_only);
