// The real SDL window on a virtual X server: what it shows is the framebuffer,
// pixel for pixel, and typed keys arrive as their key codes. Xvfb, xdotool
// and xwd come with scripts/setup.sh; without them these tests fail.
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
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool installed(const char* program) {
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string probe_path() {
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
            // Sanitizer builds: leaks inside the desktop libraries are not ours.
            setenv("LSAN_OPTIONS", "suppressions=" QUV_SOURCE_DIR "/tests/platform/programs/lsan.supp", 1);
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
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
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
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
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
std::string run(const std::string& command, const std::string& display) {
    std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::FILE* p = popen(full.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    return pclose(p) == 0 ? out : "";
}

class Window : public testing::Test {
protected:
    // One virtual X server for all the tests; it picks a free display number
    // itself and reports it once it accepts clients.
    static void SetUpTestSuite() {
        if (!installed("Xvfb")) return;
        server = new Child;
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::string number;
        if (server->start(argv, "") && server->read_line(&number, 20) && !number.empty())
            display = ":" + number;
    }

    static void TearDownTestSuite() {
        if (server && server->pid > 0) {
            kill(server->pid, SIGTERM);
            if (server->wait_exit(5) < 0) kill(server->pid, SIGKILL);
        }
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(installed("Xvfb")) << "Xvfb is not installed (scripts/setup.sh installs xvfb)";
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        ASSERT_TRUE(installed("xdotool") && installed("xwd"))
            << "xdotool and xwd are not installed (scripts/setup.sh installs xdotool and x11-apps)";
        std::filesystem::create_directories(QUV_SCRATCH);
    }

    // Starts the probe and waits for it to say it has shown its window; returns
    // the window's X id.
    std::string start_probe(Child* probe, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {probe_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string line;
        EXPECT_TRUE(probe->start(argv, display));
        EXPECT_TRUE(probe->read_line(&line, 20)) << "the probe did not start";
        EXPECT_EQ(line, "ready");
        std::string name = "quv-probe-" + std::to_string(probe->pid);
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            std::string id = run("xdotool search --name '^" + name + "$'", display);
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no window named " << name;
        return "";
    }

    static Child* server;
    static std::string display;
};

Child* Window::server = nullptr;
std::string Window::display;

uint32_t big_endian(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads a 24/32-bit ZPixmap XWD file into colour values (red + 256 * green +
// 65536 * blue). Returns false when it is not one.
bool read_xwd(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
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
    if (format != 2 || bits != 32 || data + size_t(line) * h > b.size()) return false;
    auto shift = [](uint32_t mask) {
        int s = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++s;
        return s;
    };
    pixels->resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned char* p = &b[data + size_t(y) * line + size_t(x) * 4];
            uint32_t v = byte_order == 0 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                                         : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
            uint32_t r = (v & red_mask) >> shift(red_mask), g = (v & green_mask) >> shift(green_mask),
                     bl = (v & blue_mask) >> shift(blue_mask);
            (*pixels)[size_t(y) * w + x] = r | g << 8 | bl << 16;
        }
    *width = int(w);
    *height = int(h);
    return true;
}

TEST_F(Window, ShowsTheFramebufferPixelForPixel) {
    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    std::string shot_path = std::string(QUV_SCRATCH) + "/window.xwd";
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path});
    ASSERT_FALSE(id.empty());

    std::vector<uint32_t> frame(800 * 600);
    std::FILE* f = std::fopen(frame_path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(frame.data(), 4, frame.size(), f), frame.size());
    std::fclose(f);

    // The X server may take a moment to show the first frame: capture again
    // until it matches or the time is up.
    int width = 0, height = 0, wrong = -1;
    std::vector<uint32_t> shot;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (wrong != 0 && Clock::now() < deadline) {
        run("xwd -silent -id " + id + " -out " + shot_path, display);
        if (read_xwd(shot_path, &width, &height, &shot) && width == 800 && height == 600) {
            wrong = 0;
            for (size_t i = 0; i < frame.size(); ++i) wrong += shot[i] != frame[i];
        }
        if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(wrong, 0) << "pixels that differ from the framebuffer";

    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(10), 0);
}

TEST_F(Window, TypedKeysArriveAsKeyCodes) {
    Child probe;
    std::string id = start_probe(&probe, {"keys"});
    ASSERT_FALSE(id.empty());
    run("xdotool windowfocus --sync " + id, display);
    run("xdotool type --delay 30 'aB1 '", display);
    run("xdotool key --delay 30 Return Up F12 BackSpace ctrl+Print Down Escape", display);
    std::vector<int> codes;
    std::string line;
    while (probe.read_line(&line, 10)) {
        codes.push_back(std::atoi(line.c_str()));
        if (codes.back() == 27) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{'a', 'B', '1', ' ', 13, 328, 390, 8, 370, 336, 27}));
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// No display, or no window module beside the program nor in the folder of
// an installed one: the reason and status 1.
TEST_F(Window, CannotOpenTheWindowEndsWithTheReason) {
    std::string lonely = std::string(QUV_SCRATCH) + "/lonely_probe";
    std::filesystem::copy_file(probe_path(), lonely, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::path installed_module =
        std::filesystem::path(QUV_SCRATCH) / QUV_MODULE_DIR_FROM_PROGRAM / "libquv_sdl.so";
    const struct {
        std::string program, display, reason;
    } cases[] = {
        {probe_path(), "", "GrSetMode: No available video device"},
        {lonely, display, "GrSetMode: cannot load the window module " +
                              installed_module.lexically_normal().string() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program + " on display '" + c.display + "'");
        Child probe;
        ASSERT_TRUE(probe.start({c.program, "keys"}, c.display, true));
        std::string line, said;
        while (probe.read_line(&line, 10)) said += line + "\n";
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("ready"), std::string::npos) << said;
        EXPECT_EQ(probe.wait_exit(10), 1);
    }
}

}  // namespace
