// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's program leaves out: writing a web export, an index (it runs
// Graphviz) and walkthrough tests (they fork a player for each test) need a
// desktop's files and processes. Left out, they take with them the C++
// streams and regular expressions only they use, about a quarter of the
// program's size. Asked for in the page, each says so.
#include <string>
#include <vector>

#include "../../driver/driver.h"
#include "../../index/index.h"
#include "../../walkthrough/walkthrough.h"
#include "../platform.h"

static int left_out(const char* what) {
    return record_failure("%s is not available in the web player; run quv on a desktop for it", what);
}

int export_web(const std::string&) { return left_out("--export-web"); }

int write_index(const char*, const char*, const std::vector<check_problem>&, std::string*, const source_places*) {
    return left_out("--index");
}

int parse_walkthrough(const std::string&, walkthrough_file*) { return left_out("--test"); }

int read_walkthrough(const char*, walkthrough_file*) { return left_out("--test"); }

int run_walkthrough(const walkthrough_file&, uint32_t, bool) { return left_out("--test"); }
