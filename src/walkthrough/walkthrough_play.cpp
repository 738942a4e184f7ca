// SPDX-License-Identifier: GPL-2.0-or-later
// One test played: a child process of the loaded program plays a fresh game
// in a folder of its own (where its saved games go), its typed lines handed
// over one at a time as the game waits for them, and writes down what the
// player read and, at every wait, how far the output had got and where the
// game stood.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../engine/engine.h"
#include "../platform/platform.h"
#include "../screen/screen.h"
#include "walkthrough_play.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* OUTPUT_FILE = "shown.txt";
constexpr const char* WAITS_FILE = "waits.txt";
constexpr const char* ERRORS_FILE = "errors.txt";

// What the child plays from; set once in the child before play.
struct child_state {
    const walkthrough_test* test = nullptr;
    size_t next_step = 0;
    bool restore_answered = false;
    FILE* waits = nullptr;
    std::string no_answer;
};

child_state child;

// One entry of the waits file: a line with where the output stood, the
// player's location, the loop's stage, the step whose line was typed then
// (or TYPED_RUNNER_ANSWER, TYPED_THE_END) and the length of the
// location's regions as they stand, then those regions' text.
// How much output has been written. In the browser, ftell on the redirected
// standard output stays 0; the file's size, which only grows, is the same.
long output_offset() {
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    struct stat info;
    return fstat(1, &info) == 0 ? long(info.st_size) : -1;
#else
    return std::ftell(stdout);
#endif
}

void note_wait(long typed, const std::string& regions) {
    std::fprintf(child.waits, "%ld %d %d %ld %zu\n", output_offset(), int(db.player_location),
                 int(game_loop_stage()), typed, regions.size());
    std::fwrite(regions.data(), 1, regions.size(), child.waits);
    std::fflush(child.waits);
}

// The next line to type. The test's first restore question is answered no
// here (the folder holds no saved game yet), whether it opens the game or
// comes after a question of the game's own; every other wait takes the
// test's next line, and when there is none the run ends.
const char* next_line() {
    if (!child.restore_answered && game_loop_stage() == STAGE_RESTORE_QUESTION) {
        child.restore_answered = true;
        note_wait(TYPED_RUNNER_ANSWER, transcript_location_text());
        return child.no_answer.c_str();
    }
    if (child.next_step >= child.test->steps.size()) return nullptr;
    note_wait(long(child.next_step), transcript_location_text());
    return child.test->steps[child.next_step++].input.c_str();
}

// The end: what was pending is written out first, so that it counts.
int finish_child(int status) {
    std::string regions = transcript_location_text();
    transcript_close();
    note_wait(TYPED_THE_END, regions);
    return status;
}

bool redirect(int target, const char* path, int flags) {
    int fd = open(path, flags, 0644);
    if (fd < 0) return false;
    bool done = dup2(fd, target) >= 0;
    close(fd);
    return done;
}

// Saved games go to the test's folder: the game's own name, without its folder.
void save_in_test_folder() {
    const std::string& game = saved_game_name();
    set_saved_game_name(game.substr(file_name_start(game)));
}

[[noreturn]] void play_in_child(const fs::path& folder, const walkthrough_test& test, uint32_t seed,
                                int time_limit) {
    if (chdir(folder.c_str()) != 0 || !redirect(0, "/dev/null", O_RDONLY) ||
        !redirect(1, OUTPUT_FILE, O_WRONLY | O_CREAT | O_TRUNC) ||
        !redirect(2, ERRORS_FILE, O_WRONLY | O_CREAT | O_TRUNC))
        _exit(3);
    child.test = &test;
    child.waits = std::fopen(WAITS_FILE, "w");
    child.no_answer = std::string(1, db.no_letter ? db.no_letter : 'n');
    if (!child.waits || transcript_open("-") != 0) _exit(3);
    save_in_test_folder();
    random_seed(seed);
    platform_set_exit_hook(finish_child);
    platform_set_line_source(next_line, {transcript_take_pending, transcript_input_read});
    alarm(unsigned(time_limit));
    play_games();
    platform_exit(0);
}

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<game_wait> read_waits(const fs::path& path) {
    std::vector<game_wait> waits;
    std::string text = read_whole(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        game_wait wait;
        int stage = 0;
        size_t length = 0;
        std::istringstream head(text.substr(at, end - at));
        if (!(head >> wait.offset >> wait.location >> stage >> wait.typed >> length)) break;
        if (length > text.size() - end - 1) break;
        wait.game_over = stage == STAGE_OVER;
        wait.regions = text.substr(end + 1, length);
        waits.push_back(wait);
        at = end + 1 + length;
    }
    return waits;
}

// Where a browser, which cannot fork, keeps the tests already played: the
// page starts the program afresh for every test, carrying this folder over.
// A run reads the tests found there (N/ for the Nth test of the run, with a
// "status" file the page wrote from that run's exit status) and plays the
// first one not there yet in itself, ending when it has; the run that finds
// every test played prints the report.
#ifdef __EMSCRIPTEN__
constexpr const char* PLAYED_TESTS_VARIABLE = "QUV_PLAYED_TESTS";

int play_test_in_turn(const char* played_folder, const walkthrough_test& test, uint32_t seed, int time_limit,
                      played_test* out) {
    static int test_number = 0;
    fs::path folder = fs::absolute(fs::path(played_folder) / std::to_string(test_number++));
    std::error_code error;
    if (!fs::is_regular_file(folder / "status", error)) {
        fs::create_directories(folder, error);
        if (error) return record_failure("cannot make a folder to play in: %s", error.message().c_str());
        std::fflush(nullptr);
        play_in_child(folder, test, seed, time_limit);
    }
    out->shown = read_whole(folder / OUTPUT_FILE);
    out->errors = read_whole(folder / ERRORS_FILE);
    out->waits = read_waits(folder / WAITS_FILE);
    out->status = std::atoi(read_whole(folder / "status").c_str());
    return 0;
}
#endif

}  // namespace

int play_test(const walkthrough_test& test, uint32_t seed, int time_limit, played_test* out) {
    *out = played_test{};
#ifdef __EMSCRIPTEN__
    if (const char* played_folder = std::getenv(PLAYED_TESTS_VARIABLE))
        return play_test_in_turn(played_folder, test, seed, time_limit, out);
#endif
    std::string pattern = (fs::temp_directory_path() / "quv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return record_failure("cannot make a folder to play in: %s", std::strerror(errno));
    fs::path folder = pattern;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        fs::remove_all(folder);
        return record_failure("cannot start the game: %s", std::strerror(errno));
    }
    if (pid == 0) play_in_child(folder, test, seed, time_limit);
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    out->shown = read_whole(folder / OUTPUT_FILE);
    out->errors = read_whole(folder / ERRORS_FILE);
    out->waits = read_waits(folder / WAITS_FILE);
    if (WIFEXITED(raw)) out->status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) out->signal = WTERMSIG(raw);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
