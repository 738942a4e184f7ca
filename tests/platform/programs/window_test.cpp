// The real SDL window on a virtual X server: what it shows is the framebuffer,
// pixel for pixel, and typed keys arrive as their key codes. Xvfb, twm,
// xdotool, xwd and xwininfo come with scripts/setup.sh; without them these
// tests fail.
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The virtual screen: room for the window at scale 2 (1600x1200) and a title
// bar, not for scale 3.
constexpr int SCREEN_W = 1700;
constexpr int SCREEN_H = 1300;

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

// Starts a virtual X server of SCREEN_W x SCREEN_H; it picks a free display
// number itself and reports it once it accepts clients. Returns the display
// name, or "" when it did not start.
std::string start_server(Child* server) {
    std::string size = std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"};
    std::string number;
    if (server->start(argv, "") && server->read_line(&number, 20) && !number.empty()) return ":" + number;
    return "";
}

void stop(Child* child) {
    if (child->pid <= 0) return;
    kill(child->pid, SIGTERM);
    if (child->wait_exit(5) < 0) kill(child->pid, SIGKILL);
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

    // Starts the probe and waits for it to say it has shown its window; returns
    // the window's X id.
    std::string start_probe(Child* probe, const std::vector<std::string>& args) {
        return start_probe_on(display, probe, args);
    }

    std::string start_probe_on(const std::string& display, Child* probe,
                               const std::vector<std::string>& args) {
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

// Where a window is and how large, as X reports it.
struct geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool operator==(const geometry&) const = default;
};

// xwininfo, as xdotool counts a window manager's frame twice.
geometry window_geometry(const std::string& id, const std::string& display) {
    std::string out = run("xwininfo -id " + id, display);
    auto value = [&](const char* label) {
        size_t at = out.find(label);
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(label));
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
            value("Height:")};
}

std::ostream& operator<<(std::ostream& out, const geometry& g) {
    return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// Waits up to 10 seconds for the window to reach `wanted`; returns where it is.
geometry wait_for_geometry(const std::string& id, const std::string& display, const geometry& wanted) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    geometry g = window_geometry(id, display);
    while (!(g == wanted) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g = window_geometry(id, display);
    }
    return g;
}

uint32_t big_endian(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads a ZPixmap XWD file of 24 or 32 bits a pixel into colour values (red + 256 * green +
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
std::vector<uint32_t> read_frame(const std::string& path) {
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
long wait_for_picture(const std::string& display, const std::string& window, geometry size,
                      const std::vector<uint32_t>& frame, int left, int top, int scale,
                      geometry area = {}) {
    if (area.width == 0) area = {0, 0, size.width, size.height};
    std::string shot_path = std::string(QUV_SCRATCH) + "/window.xwd";
    std::string target = window == "root" ? "-root" : "-id " + window;
    long wrong = -1;
    auto deadline = Clock::now() + std::chrono::seconds(10);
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

TEST_F(Window, ShowsTheFramebufferPixelForPixel) {
    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(wait_for_picture(display, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0)
        << "pixels that differ from the framebuffer";

    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// With no window manager to do it, F11 and Alt+Enter still fill the display
// with the picture at the largest whole scale, and give the window back as it
// was.
TEST_F(Window, FullScreenWithoutAWindowManager) {
    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path, "1"});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    ASSERT_FALSE(frame.empty());
    geometry windowed = window_geometry(id, display);
    ASSERT_EQ(windowed.width, 800);
    const geometry screen{0, 0, SCREEN_W, SCREEN_H};
    const int left = (SCREEN_W - 1600) / 2, top = (SCREEN_H - 1200) / 2;  // scale 2 fits

    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        run(std::string("xdotool windowfocus --sync ") + id + " key " + key, display);
        EXPECT_EQ(wait_for_geometry(id, display, screen), screen);
        EXPECT_EQ(wait_for_picture(display, "root", screen, frame, left, top, 2), 0);
        run(std::string("xdotool windowfocus --sync ") + id + " key " + key, display);
        EXPECT_EQ(wait_for_geometry(id, display, windowed), windowed);
        EXPECT_EQ(wait_for_picture(display, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0);
    }
    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// A simple window manager that knows nothing of full screen: the window is
// made as large as the display (its title bar pushes it partly off the
// bottom), and the picture is laid out for the size the window really has.
TEST_F(Window, FullScreenUnderASimpleWindowManager) {
    ASSERT_TRUE(installed("twm")) << "twm is needed (scripts/setup.sh installs it)";
    Child own_server, manager;
    std::string managed = start_server(&own_server);
    ASSERT_FALSE(managed.empty()) << "Xvfb did not start";
    ASSERT_TRUE(manager.start({"twm"}, managed));
    // twm announces nothing on the root window; give it a moment to take over.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    {
        Child probe;
        std::string id = start_probe_on(managed, &probe, {"draw", frame_path, "1"});
        ASSERT_FALSE(id.empty());
        std::vector<uint32_t> frame = read_frame(frame_path);
        const geometry screen{0, 0, SCREEN_W, SCREEN_H};
        run("xdotool windowfocus --sync " + id + " key F11", managed);
        auto deadline = Clock::now() + std::chrono::seconds(10);
        geometry g = window_geometry(id, managed);
        while (g.width != SCREEN_W && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            g = window_geometry(id, managed);
        }
        ASSERT_EQ(g.width, SCREEN_W) << g;
        ASSERT_EQ(g.height, SCREEN_H) << g;
        ASSERT_GE(g.y, 0) << g;
        // The client's visible part, as seen on the screen.
        geometry visible{g.x, g.y, SCREEN_W - g.x, SCREEN_H - g.y};
        EXPECT_EQ(wait_for_picture(managed, "root", screen, frame, g.x + (SCREEN_W - 1600) / 2,
                                   g.y + (SCREEN_H - 1200) / 2, 2, visible),
                  0);
        run("xdotool windowfocus --sync " + id + " key F11", managed);
        deadline = Clock::now() + std::chrono::seconds(10);
        while (window_geometry(id, managed).width != 800 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(wait_for_picture(managed, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0);
        run("xdotool windowfocus --sync " + id + " key Escape", managed);
        EXPECT_EQ(probe.wait_exit(10), 0);
    }
    stop(&manager);
    stop(&own_server);
}

// Made smaller than 800x600 (nothing stops that without a window manager),
// the window grows back and shows the picture unshrunk.
TEST_F(Window, NeverSmallerThanTheScreenAtScaleOne) {
    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path, "1"});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    geometry windowed = window_geometry(id, display);
    run("xdotool windowsize " + id + " 400 300", display);
    EXPECT_EQ(wait_for_geometry(id, display, windowed), windowed);
    EXPECT_EQ(wait_for_picture(display, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0);
    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// A scale too large for the desktop becomes the largest that fits (2 on this
// screen, with room for a title bar), and the window lies on the screen.
TEST_F(Window, TooLargeAScaleIsReducedAndPlacedOnTheScreen) {
    std::string frame_path = std::string(QUV_SCRATCH) + "/frame.raw";
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path, "5"});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    geometry g = window_geometry(id, display);
    EXPECT_EQ(g.width, 1600);
    EXPECT_EQ(g.height, 1200);
    EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= SCREEN_W && g.y + g.height <= SCREEN_H) << g;
    EXPECT_EQ(wait_for_picture(display, id, {0, 0, 1600, 1200}, frame, 0, 0, 2), 0);
    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(10), 0);
}

TEST_F(Window, TypedKeysArriveAsKeyCodes) {
    Child probe;
    std::string id = start_probe(&probe, {"keys"});
    ASSERT_FALSE(id.empty());
    run("xdotool windowfocus --sync " + id, display);
    run("xdotool type --delay 30 'aB1 '", display);
    run("xdotool key --delay 30 Return Up F12 BackSpace ctrl+Print Down ctrl+z Escape", display);
    std::vector<int> codes;
    std::string line;
    while (probe.read_line(&line, 10)) {
        codes.push_back(std::atoi(line.c_str()));
        if (codes.back() == 27) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{'a', 'B', '1', ' ', 13, 328, 390, 8, 370, 336, 26, 27}));  // Ctrl+Z: 26
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// Typed text comes as Unicode: a character the font has arrives as its byte,
// one it lacks ("\u0171") is dropped.
TEST_F(Window, TypedAccentsArriveAsTheFontsBytes) {
    Child probe;
    std::string id = start_probe(&probe, {"keys"});
    ASSERT_FALSE(id.empty());
    run("xdotool windowfocus --sync " + id, display);
    run("xdotool type --delay 30 '\xC3\xA9\xC2\xBD\xC5\xB1\xC3\xB1" "a'", display);
    run("xdotool key --delay 30 Escape", display);
    std::vector<int> codes;
    std::string line;
    while (probe.read_line(&line, 10)) {
        codes.push_back(std::atoi(line.c_str()));
        if (codes.back() == 27) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{0x82, 0xAB, 0xA4, 'a', 27}));
    EXPECT_EQ(probe.wait_exit(10), 0);
}

// The whole way: a game read from a UTF-8 source, played in the window, gets
// the typed "\u00E9" as the byte its vocabulary holds.
TEST_F(Window, AGameUnderstandsATypedAccent) {
    Child game;
    ASSERT_TRUE(game.start({QUV_BINARY, "--transcript=-", std::string(QUV_SOURCE_DIR) + "/tests/e2e/fixtures/accents"},
                           display));
    std::string id;
    for (auto deadline = Clock::now() + std::chrono::seconds(20); id.empty() && Clock::now() < deadline;) {
        id = run("xdotool search --onlyvisible --pid " + std::to_string(game.pid), display);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(id.empty()) << "the game's window did not appear";
    run("xdotool windowfocus --sync " + id.substr(0, id.find('\n')), display);
    run("xdotool type --delay 30 'nexamine cl\xC3\xA9'", display);
    run("xdotool key --delay 30 Return", display);
    std::string line, read;
    while (read.find("La cl\xC3\xA9 est en laiton") == std::string::npos && game.read_line(&line, 10))
        read += line + "\n";
    EXPECT_NE(read.find(">examine cl\xC3\xA9\n"), std::string::npos) << read;
    EXPECT_NE(read.find("La cl\xC3\xA9 est en laiton, 25 \xC2\xB0" "C, \xC2\xBD kg."), std::string::npos) << read;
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
