// Runs the real quv program in a folder of its own, with no display, so that
// message boxes arrive on standard error as "CAPTION: TEXT".
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct quv_run {
    int status = -1;          // exit status; 128 + signal when killed
    std::string out;          // standard output
    std::string err;          // standard error
    bool waited_for_input = false;  // still running when the input was sent
};

struct quv_input {
    std::string text;   // written to standard input, which is then closed
    int hold_ms = 0;    // standard input stays open and silent this long, or until the program ends
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An empty folder for one test under the scratch folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUV_SCRATCH) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The driver's fixtures sit beside its tests.
inline void copy_fixture(const char* fixture, const std::filesystem::path& to) {
    std::filesystem::path from = std::filesystem::path(QUV_SOURCE_DIR) / "tests/driver/fixtures" / fixture;
    std::filesystem::copy_file(from, to,
                               std::filesystem::copy_options::overwrite_existing);
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs quv with `args` in `dir`; argv[0] is `program_name` (the binary's path
// unless a test wants another name). Gives up on a run after 60 seconds.
inline quv_run run_quv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const quv_input& input = {}, const std::string& program_name = QUV_BINARY) {
    quv_run run;
    std::filesystem::path out_path = dir / ".stdout", err_path = dir / ".stderr";
    int to_child[2];
    if (pipe(to_child) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        close(to_child[0]);
        close(to_child[1]);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program_name.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUV_BINARY, argv.data());
        _exit(127);
    }
    close(to_child[0]);
    int wstatus = 0;
    bool reaped = false;
    if (input.hold_ms > 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(input.hold_ms);
        while (!reaped && std::chrono::steady_clock::now() < until) {
            reaped = waitpid(pid, &wstatus, WNOHANG) == pid;
            if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.waited_for_input = !reaped;
    }
    signal(SIGPIPE, SIG_IGN);  // the program may end without reading its input
    if (!input.text.empty() && write(to_child[1], input.text.data(), input.text.size()) < 0) {
        // nobody is reading: the exit status tells the rest
    }
    close(to_child[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!reaped) {
        reaped = waitpid(pid, &wstatus, WNOHANG) == pid;
        if (!reaped && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            break;
        }
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = read_text(out_path);
    run.err = read_text(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}
