// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a real program of the project (quv, quvpic) the way a user would, in
// a folder of its own: fork and exec with the arguments exactly as given (no
// shell, so nothing needs quoting), no display (message boxes arrive on
// standard error as "CAPTION: TEXT"), and what it printed read back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct program_run {
    int status = -1;                // exit status; 128 + signal when killed
    std::string out;                // standard output
    std::string err;                // standard error
    bool waited_for_input = false;  // still running when the input was sent
};

struct program_input {
    std::string text;  // written to standard input, which is then closed
    int hold_ms = 0;   // standard input stays open and silent this long, or until the program ends
    bool error_to_terminal = false;  // standard error is a terminal (a pty; keep what it gets short)
    std::vector<std::string> environment = {};  // "NAME=VALUE" entries, each replacing what the program inherits
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// An empty folder for one test under the scratch folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(QUV_SCRATCH) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Copies the fixture `name` of tests/<subsystem>/fixtures to `to`.
inline void copy_fixture(const std::string& subsystem, const std::string& name,
                         const std::filesystem::path& to) {
    std::filesystem::path from = std::filesystem::path(QUV_SOURCE_DIR) / "tests" / subsystem / "fixtures" / name;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Waits for the child until `until`; true when it ended (*wstatus set).
inline bool reaped_by(pid_t pid, int* wstatus, std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (waitpid(pid, wstatus, WNOHANG) == pid) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What a pty's other end received, its line ends back to "\n"; closes it.
inline std::string read_terminal(int terminal) {
    std::string text;
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    char chunk[256];
    for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    close(terminal);
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Runs `binary` with `args` in `dir`; argv[0] is `program_name` (the binary's
// path when empty). Standard output and error go to two files in `dir` that
// are read back and removed. Gives up on a run after 60 seconds (status
// 128 + SIGKILL).
inline program_run run_program(const std::string& binary, const std::filesystem::path& dir,
                               const std::vector<std::string>& args, const program_input& input = {},
                               const std::string& program_name = "") {
    program_run run;
    std::filesystem::path out_path = dir / ".stdout", err_path = dir / ".stderr";
    int to_child[2];
    if (pipe(to_child) != 0) return run;
    int terminal = input.error_to_terminal ? posix_openpt(O_RDWR | O_NOCTTY) : -1;
    if (input.error_to_terminal && (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)) return run;
    std::string terminal_name = terminal >= 0 ? ptsname(terminal) : "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        close(to_child[0]);
        close(to_child[1]);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = terminal >= 0 ? open(terminal_name.c_str(), O_RDWR | O_NOCTTY)
                                : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        for (const std::string& entry : input.environment) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program_name.empty() ? binary.c_str() : program_name.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    int wstatus = 0;
    bool reaped = false;
    if (input.hold_ms > 0) {
        reaped = reaped_by(pid, &wstatus,
                           std::chrono::steady_clock::now() + std::chrono::milliseconds(input.hold_ms));
        run.waited_for_input = !reaped;
    }
    signal(SIGPIPE, SIG_IGN);  // the program may end without reading its input
    if (!input.text.empty() && write(to_child[1], input.text.data(), input.text.size()) < 0) {
        // nobody is reading: the exit status tells the rest
    }
    close(to_child[1]);
    if (!reaped && !reaped_by(pid, &wstatus, std::chrono::steady_clock::now() + std::chrono::seconds(60))) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = read_text(out_path);
    run.err = terminal >= 0 ? read_terminal(terminal) : read_text(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}
