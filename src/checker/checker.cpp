// quv --check: the reading, then every check, then the findings.
#include "checker.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "check_context.h"
#include "compiler/compiler.h"

namespace {

// The folder part of a file name, with its "/" ("" for a bare name).
std::string folder_of(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool is_folder(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::is_directory(name, ignored);
}

// Reads the source under watch. The reader's result: 0, 1 or -1.
int read_watched_source(check_context& c, FILE* file, const std::string& name) {
    start_watching(c);
    int result = read_source(file, name.c_str());
    stop_watching();
    return result;
}

// Reads the game and runs every check. The reader's result, or
// CHECK_NO_GAME with the reason printed on standard error.
int read_and_check(check_context& c, const std::string& source_name, const std::string& compiled_name,
                   bool compiled_only) {
    int result = 0;
    FILE* source = compiled_only || is_folder(source_name) ? nullptr : std::fopen(source_name.c_str(), "r");
    if (source) {
        c.from_source = true;
        c.game_file = source_name;
        result = read_watched_source(c, source, source_name);
        std::fclose(source);
    } else {
        int status = read_compiled_game(compiled_name.c_str());
        if (status != 0) {
            if (status == -2)
                std::fprintf(stderr, "quv: %s is not a valid game file\n", compiled_name.c_str());
            else if (compiled_only)
                std::fprintf(stderr, "quv: cannot find %s\n", compiled_name.c_str());
            else
                std::fprintf(stderr, "quv: cannot find %s nor %s\n", source_name.c_str(), compiled_name.c_str());
            return CHECK_NO_GAME;
        }
        c.game_file = compiled_name;
    }
    c.words.take_in();
    explain_diagnostics(c);
    check_rules(c);
    check_texts(c);
    check_world(c);
    check_pictures(c, folder_of(c.game_file));
    return result;
}

}  // namespace

int check_game(const std::string& source_name, const std::string& compiled_name, bool compiled_only) {
    check_context c;
    int result = read_and_check(c, source_name, compiled_name, compiled_only);
    if (result == CHECK_NO_GAME) return 1;
    int found = print_findings(c);
    if (result == 0 && found == 0) std::fprintf(stderr, "%s: no problems found\n", c.game_file.c_str());
    return result != 0 || found > 0 ? 1 : 0;
}

int check_findings(const std::string& source_name, const std::string& compiled_name, bool compiled_only,
                   std::vector<check_problem>* problems, std::string* game_file) {
    check_context c;
    int result = read_and_check(c, source_name, compiled_name, compiled_only);
    if (result == CHECK_NO_GAME) return result;
    *problems = ordered_findings(c);
    *game_file = c.game_file;
    return result;
}
