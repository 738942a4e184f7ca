// SPDX-License-Identifier: GPL-2.0-or-later
// quv --check: the reading, then every check, then the findings.
#include "checker.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "check_context.h"
#include "compiler/compiler.h"
#include "decompiler/decompiler.h"

namespace {

// Loads a game from its source or its compiled file, runs the checks on it, and delivers the
// findings as printed lines or as a list, optionally with the place of each definition. The public
// functions each start a fresh check_context, which carries the recorded lines and findings from
// the reading through the checks to the output. The game itself stays in the global db. Reading
// must come first, since the checks look at both the context and db.
bool is_folder(const std::string& name) {
    // With an error_code, a name that does not exist simply gives false instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(name, ignored);
}

// Reads the source under watch. The reader's result: 0, 1 or -1.
int read_watched_source(check_context& c, FILE* file, const std::string& name) {
    // The watch covers just this one read, so c.lines holds the lines of this source and its
    // includes.
    start_watching(c);
    int result = read_source(file, name.c_str());
    stop_watching();
    return result;
}

// Every check, on the game just read.
void run_every_check(check_context& c) {
    // Suggestions are built from db's words as they stand now, so this must follow the reading and
    // precede the checks that use them.
    c.words.take_in();
    explain_diagnostics(c);
    check_rules(c);
    check_texts(c);
    check_world(c);
    check_pictures(c, folder_part(c.game_file));
    // A compiled game may hold texts no source line can hold.
    if (!c.from_source)
        for (const std::string& text : inexact_texts())
            warn(c, NO_LINE, "--decompile cannot write " + text + " exactly (no source line can hold it)");
}

// Reads the game and runs every check. The reader's result, or
// CHECK_NO_GAME with the reason printed on standard error.
int read_and_check(check_context& c, const std::string& source_name, const std::string& compiled_name,
                   bool compiled_only) {
    int result = 0;
    // On some systems fopen succeeds on a folder, which would then be read as a source. A folder
    // is treated like a missing source, and the compiled file is tried instead.
    FILE* source = compiled_only || is_folder(source_name) ? nullptr : std::fopen(source_name.c_str(), "r");
    if (source) {
        c.from_source = true;
        c.game_file = source_name;
        result = read_watched_source(c, source, source_name);
        std::fclose(source);
    } else {
        std::string refusal;
        int status = read_compiled_game(compiled_name.c_str(), &refusal);
        if (status != 0) {
            // Only status -2 comes with a refusal text to print; other failures are told as a file
            // not found.
            if (status == -2)
                std::fprintf(stderr, "quv: %s is not a valid game file: %s\n", compiled_name.c_str(), refusal.c_str());
            else if (compiled_only)
                std::fprintf(stderr, "quv: cannot find %s\n", compiled_name.c_str());
            else
                std::fprintf(stderr, "quv: cannot find %s nor %s\n", source_name.c_str(), compiled_name.c_str());
            return CHECK_NO_GAME;
        }
        c.game_file = compiled_name;
    }
    // The checks run even when the reader returned -1, so its errors and the other findings are
    // reported together.
    run_every_check(c);
    return result;
}

}  // namespace

int check_game(const std::string& source_name, const std::string& compiled_name, bool compiled_only) {
    check_context c;
    int result = read_and_check(c, source_name, compiled_name, compiled_only);
    if (result == CHECK_NO_GAME) return 1;
    int found = print_findings(c);
    if (result == 0 && found == 0) std::fprintf(stderr, "%s: no problems found\n", c.game_file.c_str());
    // A nonzero reader result alone is enough for 1, even if no finding was printed.
    return result != 0 || found > 0 ? 1 : 0;
}

int check_findings(const std::string& source_name, const std::string& compiled_name, bool compiled_only,
                   std::vector<check_problem>* problems, std::string* game_file) {
    check_context c;
    int result = read_and_check(c, source_name, compiled_name, compiled_only);
    // The output parameters are left untouched on this path.
    if (result == CHECK_NO_GAME) return result;
    *problems = ordered_findings(c);
    *game_file = c.game_file;
    return result;
}

namespace {

std::vector<source_place> places_of(const check_context& c, const std::vector<int>& lines) {
    std::vector<source_place> places(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != NO_LINE) places[i] = {c.lines[size_t(lines[i])].file, c.lines[size_t(lines[i])].number};
    return places;
}

}  // namespace

int check_findings_and_places(const std::string& source_name, const std::string& compiled_name,
                              bool compiled_only, std::vector<check_problem>* problems, std::string* game_file,
                              source_places* places) {
    check_context c;
    int result = read_and_check(c, source_name, compiled_name, compiled_only);
    if (result == CHECK_NO_GAME) return result;
    *problems = ordered_findings(c);
    *game_file = c.game_file;
    *places = source_places();
    // A compiled game has no source lines to point to; places has already been reset to empty.
    if (!c.from_source) return result;
    const definition_lines& d = c.defined;
    places->locations = places_of(c, d.locations);
    places->objects = places_of(c, d.objects);
    places->messages = places_of(c, d.messages);
    places->shows = places_of(c, d.shows);
    places->sysmsgs = places_of(c, std::vector<int>(std::begin(d.sysmsgs), std::end(d.sysmsgs)));
    places->verbs = places_of(c, d.verbs);
    places->nouns = places_of(c, d.nouns);
    places->variables = places_of(c, d.variables);
    for (int t = 0; t < 2; ++t) places->rules[t] = places_of(c, d.rules[t]);
    return result;
}

int read_checked_source(FILE* file, const std::string& source_name, std::vector<check_problem>* problems) {
    check_context c;
    c.from_source = true;
    c.game_file = source_name;
    // The file remains the caller's to close. There is no fallback to a compiled game here, so
    // CHECK_NO_GAME is not a possible result.
    int result = read_watched_source(c, file, source_name);
    run_every_check(c);
    *problems = ordered_findings(c);
    return result;
}
