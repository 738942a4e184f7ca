// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program started and run to its end, as a player or a tool starts
// it: quv --help, and the compiled demo game up to its first prompt (played
// headless with an empty key script, from a folder without its pictures).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generated_game.h"

extern char** environ;

namespace {

// Runs the program in `folder` with its output thrown away; its exit status.
int run_quv(const std::string& folder, std::vector<std::string> args) {
    args.insert(args.begin(), QUV_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, QUV_BINARY, &actions, nullptr, argv.data(), environ);
    std::filesystem::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder holding the compiled demo and an empty key script.
const std::string& demo_folder() {
    static const std::string folder = [] {
        std::string f = "/tmp/quv_startup_bench_" + std::to_string(getpid());
        std::filesystem::create_directories(f);
        std::filesystem::copy_file(std::string(QUV_SOURCE_DIR) + "/examples/demo.adv", f + "/demo.adv");
        run_quv(f, {"--compile", "demo"});
        std::filesystem::remove(f + "/demo.adv");
        write_lines(f + "/none.keys", {});
        remove_at_exit(f);
        return f;
    }();
    return folder;
}

void BM_help(benchmark::State& state) {
    for (auto _ : state)
        if (run_quv(".", {"--help"}) != 0) state.SkipWithError("quv --help failed");
}
BENCHMARK(BM_help)->Unit(benchmark::kMillisecond);

void BM_demo_to_first_prompt(benchmark::State& state) {
    const std::string& folder = demo_folder();
    if (!std::filesystem::exists(folder + "/demo.quv")) {
        state.SkipWithError("the demo did not compile");
        return;
    }
    for (auto _ : state)  // the empty key script ends at the first prompt: status 2
        if (run_quv(folder, {"--keys=none.keys", "-b", "demo"}) != 2) state.SkipWithError("no first prompt");
}
BENCHMARK(BM_demo_to_first_prompt)->Unit(benchmark::kMillisecond);

}  // namespace
