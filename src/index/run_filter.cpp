// SPDX-License-Identifier: GPL-2.0-or-later
// Running another program as a filter: text in on its standard input, text
// out from its standard output. Started with fork and exec (no shell), so no
// part of the input or the arguments is ever read as a command.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "index_page.h"

namespace {

constexpr size_t FILTER_ERROR_KEPT = 4096;  // how much of its complaints is kept

void close_all(int (&fds)[2]) {
    for (int& fd : fds)
        if (fd >= 0) close(fd), fd = -1;
}

// In the child: the pipes become standard input, output and error, and the
// program replaces us, its address space bounded when `memory` is not 0.
// When exec fails its errno goes up `report`.
[[noreturn]] void become_filter(const char* program, const std::vector<std::string>& arguments, int in,
                                int out, int err, int report, size_t memory) {
    if (memory > 0) {
        rlimit bound = {rlim_t(memory), rlim_t(memory)};
        setrlimit(RLIMIT_AS, &bound);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    execvp(program, argv.data());
    int code = errno;
    ssize_t ignored = write(report, &code, sizeof code);
    (void)ignored;
    _exit(127);
}

// Feeds the input and drains both outputs until the filter closes them, the
// time is up or it writes too much. False when it had to be stopped, with
// *stopped saying why.
bool exchange(int in, int out, int err, const std::string& input, std::string* output, std::string* error,
              const filter_limits& limits, std::string* stopped) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    size_t written = 0;
    if (input.empty()) close(in), in = -1;
    char buffer[65536];
    bool finished = true;
    while (finished && (out >= 0 || err >= 0)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
        if (left.count() <= 0 || (poll(fds, 3, int(left.count())) < 0 && errno != EINTR)) {
            *stopped = left.count() <= 0
                           ? "it ran longer than " + std::to_string(limits.seconds) + " seconds, and was stopped"
                           : std::string("waiting for it failed: ") + std::strerror(errno);
            finished = false;
            break;
        }
        if (in >= 0 && fds[0].revents) {
            ssize_t n = write(in, input.data() + written, input.size() - written);
            if (n > 0) written += size_t(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();  // it stopped reading
            if (written == input.size()) close(in), in = -1;
        }
        for (int k = 1; k <= 2; ++k) {
            int& fd = k == 1 ? out : err;
            if (fd < 0 || !fds[k].revents) continue;
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                close(fd), fd = -1;
                continue;
            }
            if (k == 1) output->append(buffer, size_t(n));
            else if (error->size() < FILTER_ERROR_KEPT) error->append(buffer, size_t(n));
        }
        if (output->size() > limits.output_bytes) {
            *stopped = "it wrote more than " + std::to_string(limits.output_bytes >> 20) + " MB, and was stopped";
            finished = false;
        }
    }
    for (int fd : {in, out, err})
        if (fd >= 0) close(fd);
    return finished;
}

}  // namespace

int run_filter(const char* program, const std::vector<std::string>& arguments, const std::string& input,
               std::string* output, std::string* error, const filter_limits& limits) {
    output->clear();
    error->clear();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC) || pipe2(report, O_CLOEXEC)) {
        *error = std::strerror(errno);
        close_all(in), close_all(out), close_all(err), close_all(report);
        return -2;
    }
    pid_t pid = fork();
    if (pid == 0) become_filter(program, arguments, in[0], out[1], err[1], report[1], limits.memory_bytes);
    close(in[0]), close(out[1]), close(err[1]), close(report[1]);
    if (pid < 0) {
        *error = std::strerror(errno);
        close(in[1]), close(out[0]), close(err[0]), close(report[0]);
        return -2;
    }
    int exec_error = 0;
    bool started = read(report[0], &exec_error, sizeof exec_error) != ssize_t(sizeof exec_error);
    close(report[0]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    // A filter that stops reading early must not end us with SIGPIPE.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    std::string stopped;
    bool finished = started && exchange(in[1], out[0], err[0], input, output, error, limits, &stopped);
    sigaction(SIGPIPE, &previous, nullptr);
    if (!started) close(in[1]), close(out[0]), close(err[0]);
    if (!finished) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!started) {
        *error = std::strerror(exec_error);
        return -1;
    }
    if (!finished) {
        *error = stopped;
        return -2;
    }
    if (WIFSIGNALED(status) && error->empty()) {
        *error = std::string("it was ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                 strsignal(WTERMSIG(status)) + ")";
        return -2;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error->empty()) *error = "it failed";
        return -2;
    }
    return 0;
}
