// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry: options, the game's name and files, loading the game
// and then compiling or playing it.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "checker/checker.h"
#include "compiler/compiler.h"
#include "database/database.h"
#include "driver.h"
#include "engine/engine.h"
#include "platform/platform.h"
#include "decompiler/decompiler.h"
#include "index/index.h"
#include "walkthrough/walkthrough.h"
#include "screen/screen.h"

int run_mode = RUN_AUTOMATIC;

namespace {

void error_box(const std::string& text) { message_box("Error", text.c_str()); }

size_t source_problems = 0;  // what --check finds in the source read

// Reads the source file unless the compiled file is forced; *found says
// whether it was there. Warnings are acknowledged on standard input except
// in compile mode, where they keep the file from being written.
int read_source_file(const std::string& source_name, bool* found) {
    *found = false;
    if (run_mode == RUN_COMPILED_ONLY) return 1;
    FILE* file = open_regular_stream(source_name.c_str());
    if (!file) return 1;
    *found = true;
    std::vector<check_problem> problems;
    int result = pointing_at_checker() ? read_checked_source(file, source_name, &problems)
                                       : read_source(file, source_name.c_str());
    std::fclose(file);
    tell_diagnostic_sentences(problems);
    source_problems = problems.size();
    // Compiling, the pointer follows "Conversion complete"; otherwise it
    // comes before anything plays, the wait for Enter included.
    if (run_mode != RUN_COMPILE) point_at_checker(source_problems, source_name);
    // Walkthrough tests run unattended: the warnings stand in the output.
    if (result == 1 && run_mode != RUN_COMPILE && extra_run() == EXTRA_TEST) result = 0;
    if (result == 1 && run_mode != RUN_COMPILE) {
        std::fflush(stdout);
        // The program waits on standard input; in a terminal, say so.
        if (error_output_is_terminal()) std::fprintf(stderr, "Press Enter to play despite the warnings.\n");
        platform_acknowledge();
        result = 0;
    }
    return result;
}

// What load_game answers besides the source reader's results.
constexpr int NO_GAME = -2;  // no game file could be read; failure_reason() says which

// Loads the game the run mode asks for. Returns the source reader's result
// (SOURCE_CLEAN ready, SOURCE_WARNINGS in compile mode, SOURCE_ERRORS; its
// diagnostics have said why), 0 for a compiled game loaded, or NO_GAME.
int load_game(const std::string& source_name, const std::string& compiled_name) {
    bool found;
    int result = read_source_file(source_name, &found);
    if (found) return result;
    if (run_mode == RUN_AUTOMATIC || run_mode == RUN_COMPILED_ONLY) {
        std::string refusal;
        int status = read_compiled_game(compiled_name.c_str(), &refusal);
        if (status == 0) {
            debug_mode = 0;  // debug mode needs the source file
            return 0;
        }
        // A file that is there but refused is no missing file: say why.
        if (status == -2) {
            record_failure("File %s is not a valid game file: %s.", compiled_name.c_str(), refusal.c_str());
            return NO_GAME;
        }
    }
    if (run_mode == RUN_AUTOMATIC)
        record_failure("Cannot find file %s nor file %s!", source_name.c_str(), compiled_name.c_str());
    else if (run_mode == RUN_COMPILED_ONLY)
        record_failure("File %s not found!", compiled_name.c_str());
    else
        record_failure("File %s not found!", source_name.c_str());
    return NO_GAME;
}

// Compile mode writes the compiled game file; every other mode plays. 0, or
// -1 with failure_reason() saying which file could not be written.
int run_game(const std::string& compiled_name) {
    if (run_mode != RUN_COMPILE) {
        set_picture_folder(folder_part(compiled_name).c_str());
        play_games();
        return 0;
    }
    if (write_compiled_game(compiled_name.c_str()) != 0)
        return record_failure("Cannot write file %s!", compiled_name.c_str());
    message_box("Q.U.V.", "Conversion complete");
    point_at_checker(source_problems, std::string(game_name) + ".adv");
    return 0;
}

// What the decompiler could not write exactly, after "Decompiled A into B".
std::string decompile_note(const decompile_report& report) {
    auto count = [](size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    std::string note;
    if (!report.inexact_texts.empty())
        note += count(report.inexact_texts.size(), "text");
    if (report.inexact_records > 0)
        note += (note.empty() ? "" : " and ") + count(size_t(report.inexact_records), "rule record");
    if (note.empty()) return "";
    return "; " + note + " could not be written exactly (each is marked by a comment)";
}

// --decompile: the source file written from the compiled game file, which
// the load has just read. 0, or -1 with failure_reason() saying why not.
int decompile(const std::string& source_name, const std::string& compiled_name) {
    decompile_report report;
    int status = decompile_to_file(source_name.c_str(), compiled_name.c_str(), extra_force(), &report);
    if (status == 1) return record_failure("File %s exists (--force replaces it)!", source_name.c_str());
    if (status != 0) return record_failure("Cannot write file %s!", source_name.c_str());
    message_box("Q.U.V.", ("Decompiled " + compiled_name + " into " + source_name + decompile_note(report)).c_str());
    return 0;
}

// --index: the game read and checked as --check does (a source with
// warnings is indexed too, one with errors is not), then its index written
// into `folder`, each entry and rule of a source linked to its line, its
// pictures looked up as the player would. The exit status; a map that could
// not be drawn is only reported.
int make_index(const std::string& folder, const std::string& source_name, const std::string& compiled_name) {
    std::vector<check_problem> problems;
    std::string origin;
    source_places places;
    int read = check_findings_and_places(source_name, compiled_name, run_mode == RUN_COMPILED_ONLY, &problems, &origin,
                                         &places);
    if (read == CHECK_NO_GAME) return EXIT_FAILED;
    bool from_source = origin == source_name;
    if (from_source) {
        tell_diagnostic_sentences(problems);
        point_at_checker(problems.size(), source_name);
    }
    if (read == SOURCE_ERRORS) {
        tell_not_done(source_name, read, "no index was written");
        return EXIT_FAILED;
    }
    set_picture_folder(folder_part(compiled_name).c_str());
    std::string map_note;
    if (write_index(folder.c_str(), origin.c_str(), problems, &map_note, from_source ? &places : nullptr) != 0) {
        error_box(failure_reason());
        return EXIT_BAD_OPTION;
    }
    if (!map_note.empty()) std::fprintf(stderr, "quv: warning: %s\n", map_note.c_str());
    std::printf("The index of %s is %s/index.html\n", origin.c_str(), folder.c_str());
    return 0;
}

// A folder named on the command line, made absolute while we are still
// where the program was started.
std::string absolute_folder(const char* folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? std::string(folder) : absolute.lexically_normal().string();
}

}  // namespace

// Every step that fails returns its status and records why; this is where
// the reason is shown. Returns 0 when the game was played or compiled (or
// its source had errors in a mode that plays); EXIT_FAILED when no game
// could be read, compile mode wrote no compiled game file, --export-web
// or --index met a source with errors, --decompile wrote no source file or
// a walkthrough test failed; -1 when the string pool cannot be had; 2 when
// a --name=value option is malformed or its file cannot be used, or the web
// page or the index cannot be written.
int quv_main(int argc, char** argv) {
    random_seed(uint32_t(std::time(nullptr)));
    debug_mode = 0;
    run_mode = RUN_AUTOMATIC;
    reset_extra_options();

    const char* named = nullptr;
    for (int i = 1; i < argc; ++i) {
        int status = parse_option(argv[i]);
        if (status == OPTION_STOP) return 0;
        if (status != OPTION_GO_ON) return EXIT_BAD_OPTION;
        if (!named && argv[i][0] != '-') named = argv[i];
    }
    // A command-line name ends at the first "." of its last part; --open's
    // file at its last.
    std::string opened_name;
    const char* opened = file_to_open();
    if (opened) {
        opened_name = game_name_of_file(opened);
        named = opened_name.c_str();
        run_mode = run_mode_for_file(opened, run_mode);
    }
    bool name_given = named != nullptr;
    if (!named) named = program_name(argc > 0 ? argv[0] : nullptr);
    set_name_to_check(opened ? opened : named);
    if (!take_game_name(named, opened ? opened_name.size() : game_name_length(named))) {
        error_box("The game name is too long (at most 255 characters)!");
        return EXIT_FAILED;
    }
    // The options' own files are named from where the program was started.
    if (apply_extra_options() != 0) {
        std::fprintf(stderr, "quv: %s\n", failure_reason());
        return EXIT_BAD_OPTION;
    }
    // The studio needs no game.
    if (studio_export_folder()) {
        if (export_studio(studio_export_folder()) == 0) return 0;
        std::fprintf(stderr, "quv: %s\n", failure_reason());
        return EXIT_BAD_OPTION;
    }
    // The export and index folders too, even when --open moves on to the
    // game's folder.
    std::string export_folder = web_export_folder() ? absolute_folder(web_export_folder()) : "";
    std::string index_to = index_folder() ? absolute_folder(index_folder()) : "";
    if (opened && enter_folder_of_file(opened) != 0) {
        error_box(failure_reason());
        return EXIT_BAD_OPTION;
    }

    std::string source_name = std::string(game_name) + ".adv";
    std::string compiled_name = std::string(game_name) + ".quv";
    if (!pool_allocate()) {
        error_box("Memory Allocation Error, Cannot Continue!");
        return -1;
    }
    reset_database();
    if (extra_run() == EXTRA_CHECK) {
        int checked = check_game(source_name, compiled_name, run_mode == RUN_COMPILED_ONLY);
        pool_release();
        return checked;
    }
    if (!index_to.empty()) {
        int indexed = make_index(index_to, source_name, compiled_name);
        pool_release();
        return indexed;
    }
    bool decompiling = extra_run() == EXTRA_DECOMPILE;
    if (decompiling) run_mode = RUN_COMPILED_ONLY;
    int status = 0;
    int loaded = load_game(source_name, compiled_name);
    if (extra_run() == EXTRA_TEST) {
        if (loaded == NO_GAME) error_box(failure_reason());
        else if (loaded != 0) tell_not_done(source_name, loaded, "no test was played");
        status = loaded == 0 ? run_walkthrough(walkthrough_tests(), random_state(), extra_keep_going()) : EXIT_FAILED;
    } else if (decompiling) {
        if (loaded != 0 || decompile(source_name, compiled_name) != 0) {
            error_box(failure_reason());
            status = EXIT_FAILED;
        }
    } else if (loaded == 0 && !export_folder.empty()) {
        if (export_web(export_folder) != 0) {
            error_box(failure_reason());
            status = EXIT_BAD_OPTION;
        }
    } else if (loaded == NO_GAME || (loaded == 0 && run_game(compiled_name) != 0)) {
        error_box(failure_reason());
        // "quv" alone, with no game of that name: perhaps the user did not
        // know a game is named.
        if (loaded == NO_GAME && !name_given && error_output_is_terminal()) print_usage_hint();
        status = EXIT_FAILED;
    } else if (loaded != 0 && run_mode == RUN_COMPILE) {
        // Errors or warnings: nothing was written.
        point_at_checker(source_problems, source_name);
        tell_not_done(source_name, loaded, compiled_name + " was not written");
        status = EXIT_FAILED;
    } else if (loaded != 0 && !export_folder.empty()) {
        tell_not_done(source_name, loaded, "no web page was written");
        status = EXIT_FAILED;
    } else if (loaded != 0) {
        tell_not_done(source_name, loaded, "the game was not played");
    }
    pool_release();
    return status;
}
