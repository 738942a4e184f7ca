// SPDX-License-Identifier: GPL-2.0-or-later
// What the window tests share: a virtual X server, child processes on a
// pipe, the X tools that find, resize and capture windows, and the probe that
// shows a framebuffer. Xvfb, twm, xdotool, xwd and xwininfo come with
// scripts/setup.sh; without them these tests fail.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace window_test {

using Clock = std::chrono::steady_clock;

// The virtual screen: room for the window at scale 2 (1600x1200) and a title
// bar, not for scale 3.
inline constexpr int SCREEN_W = 1700;
inline constexpr int SCREEN_H = 1300;

// How long, in seconds, to wait for what should come at once (a window, a
// frame, a line of output): enough for a sanitizer build on a machine busy
// with other tests. Every wait ends as soon as what it waits for holds.
inline constexpr double PATIENCE = 60;

inline Clock::time_point deadline_in(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

inline bool installed(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline std::string probe_path() {
    std::string quv = QUV_BINARY;
    return quv.substr(0, quv.rfind('/') + 1) + "quv_window_probe";
}

// A child process with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string buffered;

    // Starts argv with DISPLAY set (or removed when display is empty).
    // With merge_stderr standard error goes down the same pipe.
    bool start(const std::vector<std::string>& argv, const std::string& display,
               bool merge_stderr = false) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            if (merge_stderr) dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            // Sanitizer builds: no leak check in the window's processes. The
            // desktop libraries SDL loads keep thread-local storage, and the
            // leak checker of clang 14 misreads it under this glibc: its tracer
            // crashes at exit ("Tracer caught signal 11"), depending only on
            // where things lie in memory. Address and undefined-behaviour
            // checks stay on.
            std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
            setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
            if (display.empty()) unsetenv("DISPLAY");
            else setenv("DISPLAY", display.c_str(), 1);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        return pid > 0;
    }

    // The next line of output, waiting at most `seconds`; false on time-out or end.
    bool read_line(std::string* line, double seconds) {
        auto deadline = deadline_in(seconds);
        for (;;) {
            size_t nl = buffered.find('\n');
            if (nl != std::string::npos) {
                *line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return true;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) return false;
            char chunk[256];
            ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffered.append(chunk, size_t(n));
        }
    }

    // Waits up to `seconds` for the exit status; -1 on time-out.
    int wait_exit(double seconds) {
        auto deadline = deadline_in(seconds);
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// Runs a command with DISPLAY set; returns its standard output, or "" on failure.
inline std::string run(const std::string& command, const std::string& display) {
    std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::FILE* p = popen(full.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    return pclose(p) == 0 ? out : "";
}

// Starts a virtual X server of SCREEN_W x SCREEN_H; it picks a free display
// number itself and reports it once it accepts clients. Returns the display
// name, or "" when it did not start.
inline std::string start_server(Child* server) {
    std::string size = std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24";
    // -noreset: by default the server starts afresh whenever its last client
    // leaves, and refuses the next one meanwhile (one program ending as the
    // next starts).
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "1", "-screen", "0", size,
                                     "-nolisten", "tcp", "-noreset"};
    std::string number;
    if (server->start(argv, "") && server->read_line(&number, PATIENCE) && !number.empty()) return ":" + number;
    return "";
}

inline void stop(Child* child) {
    if (child->pid <= 0) return;
    kill(child->pid, SIGTERM);
    if (child->wait_exit(5) < 0) kill(child->pid, SIGKILL);
}

// Waits for the window `xdotool search` finds with `what` ("--name '^title$'",
// "--pid 123") to be on the screen; returns its X id, or "" when none came.
// Only a window that is shown counts: programs may make a window and put
// another in its place before they show one.
inline std::string wait_for_window(const std::string& what, const std::string& display) {
    for (auto deadline = deadline_in(PATIENCE); Clock::now() < deadline;) {
        std::string id = run("xdotool search --onlyvisible " + what, display);
        if (!id.empty()) return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// The X id of a window's parent, and of the root window ("" when xwininfo fails).
inline std::pair<std::string, std::string> parent_and_root(const std::string& id, const std::string& display) {
    std::string tree = run("xwininfo -tree -id " + id, display);
    auto window_id = [&](const char* label) {
        size_t at = tree.find(label);
        if (at == std::string::npos) return std::string();
        at += std::strlen(label);
        return tree.substr(at, tree.find(' ', at) - at);
    };
    return {window_id("Parent window id: "), window_id("Root window id: ")};
}

// Waits for a window manager to take the window in (to put it in a frame of
// its own); false when none did.
inline bool wait_until_managed(const std::string& id, const std::string& display) {
    for (auto deadline = deadline_in(PATIENCE); Clock::now() < deadline;) {
        auto [parent, root] = parent_and_root(id, display);
        if (!parent.empty() && parent != root) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class Window : public testing::Test {
protected:
    // One virtual X server, with no window manager, for all the tests.
    static void SetUpTestSuite() {
        if (!installed("Xvfb")) return;
        server = new Child;
        display = start_server(server);
    }

    static void TearDownTestSuite() {
        if (server) stop(server);
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(installed("Xvfb")) << "Xvfb is not installed (scripts/setup.sh installs xvfb)";
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        ASSERT_TRUE(installed("xdotool") && installed("xwd") && installed("xwininfo"))
            << "xdotool, xwd and xwininfo are not installed (scripts/setup.sh installs xdotool, "
               "x11-apps and x11-utils)";
        std::filesystem::create_directories(QUV_SCRATCH);
    }

    // A file of this test's own in the scratch folder: tests run side by side.
    static std::string scratch_file(const std::string& name) {
        return std::string(QUV_SCRATCH) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() +
               "." + name;
    }

    // Starts the probe and waits for it to say it has shown its window; returns
    // the window's X id.
    std::string start_probe(Child* probe, const std::vector<std::string>& args) {
        return start_probe_on(display, probe, args);
    }

    std::string start_probe_on(const std::string& on_display, Child* probe,
                               const std::vector<std::string>& args) {
        std::vector<std::string> argv = {probe_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string line;
        EXPECT_TRUE(probe->start(argv, on_display));
        EXPECT_TRUE(probe->read_line(&line, PATIENCE)) << "the probe did not start";
        EXPECT_EQ(line, "ready");
        std::string name = "quv-probe-" + std::to_string(probe->pid);
        std::string id = wait_for_window("--name '^" + name + "$'", on_display);
        if (id.empty()) ADD_FAILURE() << "no window named " << name;
        return id;
    }

    inline static Child* server = nullptr;
    inline static std::string display;
};

// xdotool types a character the keyboard lacks through a spare key bound to
// it for a moment; a program slow to look the key up (a busy machine) then
// finds the binding gone and the character is lost. Keys of their own, from
// keycode 255 down, keep them. Given before the program starts, so that it
// reads the keyboard with them from the first. False when xmodmap is missing
// or failed.
inline bool give_keys(const std::string& display, const std::vector<std::string>& keysyms) {
    if (!installed("xmodmap")) {
        ADD_FAILURE() << "xmodmap is not installed (scripts/setup.sh installs x11-xserver-utils)";
        return false;
    }
    std::string command = "xmodmap";
    int keycode = 255;
    for (const std::string& keysym : keysyms)
        command += " -e 'keycode " + std::to_string(keycode--) + " = " + keysym + "'";
    std::string full = "DISPLAY=" + display + " " + command;
    return std::system(full.c_str()) == 0;
}

// Where a window is and how large, as X reports it.
struct geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const geometry&) const = default;
};

// xwininfo, as xdotool counts a window manager's frame twice.
inline geometry window_geometry(const std::string& id, const std::string& display) {
    std::string out = run("xwininfo -id " + id, display);
    auto value = [&](const char* label) {
        size_t at = out.find(label);
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(label));
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
            value("Height:")};
}

inline std::ostream& operator<<(std::ostream& out, const geometry& g) {
    return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// Waits for the window to reach `wanted`; returns where it is.
inline geometry wait_for_geometry(const std::string& id, const std::string& display, const geometry& wanted) {
    auto deadline = deadline_in(PATIENCE);
    geometry g = window_geometry(id, display);
    while (!(g == wanted) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g = window_geometry(id, display);
    }
    return g;
}

inline uint32_t big_endian(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads a ZPixmap XWD file of 24 or 32 bits a pixel into colour values (red + 256 * green +
// 65536 * blue). Returns false when it is not one.
inline bool read_xwd(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> b;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) b.insert(b.end(), buffer, buffer + n);
    std::fclose(f);
    if (b.size() < 100) return false;
    uint32_t header_size = big_endian(b, 0), format = big_endian(b, 8);
    uint32_t w = big_endian(b, 16), h = big_endian(b, 20), byte_order = big_endian(b, 28);
    uint32_t bits = big_endian(b, 44), line = big_endian(b, 48);
    uint32_t red_mask = big_endian(b, 56), green_mask = big_endian(b, 60), blue_mask = big_endian(b, 64);
    uint32_t colours = big_endian(b, 76);
    size_t data = size_t(header_size) + size_t(colours) * 12;
    // Pixels of 24 bits (the root window, once a window manager runs) come in
    // 3 bytes each; lines may be padded beyond that.
    size_t step = bits / 8;
    if (format != 2 || (bits != 32 && bits != 24) || data + size_t(line) * h > b.size()) return false;
    auto shift = [](uint32_t mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    pixels->resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = &b[data + size_t(y) * line + size_t(x) * step];
            uint32_t v = 0;
            for (size_t i = 0; i < step; ++i)
                v |= uint32_t(p[byte_order == 0 ? i : step - 1 - i]) << (8 * i);
            uint32_t r = (v & red_mask) >> shift(red_mask), g = (v & green_mask) >> shift(green_mask),
                     bl = (v & blue_mask) >> shift(blue_mask);
            (*pixels)[size_t(y) * w + x] = r | g << 8 | bl << 16;
        }
    *width = int(w);
    *height = int(h);
    return true;
}

// The framebuffer the probe wrote.
inline std::vector<uint32_t> read_frame(const std::string& path) {
    std::vector<uint32_t> frame(800 * 600);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    size_t n = std::fread(frame.data(), 4, frame.size(), f);
    std::fclose(f);
    return n == frame.size() ? frame : std::vector<uint32_t>{};
}

// Captures `window` ("root" for the whole screen) until it is `size` large
// and shows the frame at (left, top), each pixel as a scale x scale block,
// black around it within `area` (by default all of it; what lies outside is
// not looked at); the X server may take a moment to show a new frame.
// Returns how many pixels differ in the last capture (-1: none was taken).
inline long wait_for_picture(const std::string& display, const std::string& window, geometry size,
                      const std::vector<uint32_t>& frame, int left, int top, int scale,
                      geometry area = {}) {
    if (area.width == 0) area = {0, 0, size.width, size.height};
    std::string shot_path = std::string(QUV_SCRATCH) + "/window" + std::to_string(getpid()) + ".xwd";
    std::string target = window == "root" ? "-root" : "-id " + window;
    long wrong = -1;
    auto deadline = deadline_in(PATIENCE);
    while (wrong != 0 && Clock::now() < deadline) {
        int width = 0, height = 0;
        std::vector<uint32_t> shot;
        run("xwd -silent " + target + " -out " + shot_path, display);
        if (read_xwd(shot_path, &width, &height, &shot) && width == size.width &&
            height == size.height && frame.size() == 800 * 600) {
            wrong = 0;
            for (int y = area.y; y < area.y + area.height; ++y)
                for (int x = area.x; x < area.x + area.width; ++x) {
                    int fx = (x - left) / scale, fy = (y - top) / scale;
                    bool inside = x >= left && y >= top && fx < 800 && fy < 600;
                    uint32_t want = inside ? frame[size_t(fy) * 800 + size_t(fx)] : 0;
                    wrong += shot[size_t(y) * size_t(width) + size_t(x)] != want;
                }
        }
        if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return wrong;
}

}  // namespace window_test
