// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's program leaves out. Writing a web or studio export, an
// index (it runs Graphviz) and walkthrough tests (they fork a player for each
// test) need a desktop's files and processes; the checker and the decompiler
// serve an author at a command line, and the page takes only a game, a seed
// and --debug from its address, and its standard error is no terminal (where
// a run from a source would point at the checker). Left out, they take with
// them the C++ streams and regular expressions only they use, about half of
// the program's size. Asked for in the page, each says so.
#include <cstdio>
#include <string>
#include <vector>

#include "../../checker/checker.h"
#include "../../compiler/compiler.h"
#include "../../decompiler/decompiler.h"
#include "../../driver/driver.h"
#include "../../index/index.h"
#include "../../walkthrough/walkthrough.h"
#include "../platform.h"

static int left_out(const char* what) {
    return record_failure("%s is not available in the web player; run quv on a desktop for it", what);
}

// The checker's way of saying it read no game: the reason on standard error.
static int checker_left_out() {
    left_out("--check");
    std::fprintf(stderr, "quv: %s\n", failure_reason());
    return CHECK_NO_GAME;
}

int export_web(const std::string&) { return left_out("--export-web"); }

int export_studio(const std::string&) { return left_out("--export-studio"); }

int write_index(const char*, const char*, const std::vector<check_problem>&, std::string*, const source_places*) {
    return left_out("--index");
}

int parse_walkthrough(const std::string&, walkthrough_file*) { return left_out("--test"); }

int read_walkthrough(const char*, walkthrough_file*) { return left_out("--test"); }

int run_walkthrough(const walkthrough_file&, uint32_t, bool) { return left_out("--test"); }

int decompile_to_file(const char*, const char*, bool, decompile_report*) { return left_out("--decompile"); }

// Asked only by the checker of a compiled game.
std::vector<std::string> inexact_texts() { return {}; }

int check_game(const std::string&, const std::string&, bool) {
    checker_left_out();
    return 1;
}

int check_findings_and_places(const std::string&, const std::string&, bool, std::vector<check_problem>*,
                              std::string*, source_places*) {
    return checker_left_out();
}

// A source is read as a plain run reads it, its numbered diagnostics alone.
int read_checked_source(FILE* file, const std::string& source_name, std::vector<check_problem>*) {
    return read_source(file, source_name.c_str());
}

bool explains_diagnostic(const check_problem&, std::string*) { return false; }
