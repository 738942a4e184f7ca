// SPDX-License-Identifier: GPL-2.0-or-later
// The window's scale and full-screen state carry over to the next run of quv
// through quv/window.conf in the user's configuration folder; a damaged file
// is passed over, and --scale on the command line wins.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "window_support.h"

namespace {

using namespace window_test;
namespace fs = std::filesystem;

const geometry WHOLE_SCREEN{0, 0, SCREEN_W, SCREEN_H};

struct WindowSettings : Window {
    fs::path folder;

    void SetUp() override {
        Window::SetUp();
        // Tests run side by side: each has a folder of its own.
        folder = fs::path(QUV_SCRATCH) / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
        fs::copy_file(fs::path(QUV_SOURCE_DIR) / "examples/demo.adv", folder / "demo.adv");
    }

    fs::path home() const { return folder / "home"; }
    fs::path settings_file() const { return home() / ".config/quv/window.conf"; }

    // Starts quv on the demo game with HOME in the scratch folder (and
    // XDG_CONFIG_HOME as given, "" = unset); returns its window's X id.
    std::string start_quv(Child* quv, const std::vector<std::string>& options = {},
                          const std::string& config_home = "") {
        std::vector<std::string> argv = {"env", "-u", "XDG_CONFIG_HOME", "HOME=" + home().string()};
        if (!config_home.empty()) argv.push_back("XDG_CONFIG_HOME=" + config_home);
        argv.push_back(QUV_BINARY);
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("--open=" + (folder / "demo.adv").string());
        EXPECT_TRUE(quv->start(argv, display, true));
        std::string id = wait_for_window("--pid " + std::to_string(quv->pid), display);
        if (id.empty()) ADD_FAILURE() << "quv showed no window" << said(quv);
        return id;
    }

    // What quv said and how it ended, for a failure's message.
    static std::string said(Child* quv) {
        std::string all, line;
        while (quv->read_line(&line, 0.2)) all += line + "\n";
        int status = quv->wait_exit(0.2);
        return "\nquv said:\n" + all + (status < 0 ? "(still running)" : "exit status " + std::to_string(status));
    }

    // Waits for `file` to hold `wanted`; returns what it holds.
    static std::string wait_for_content(const fs::path& file, const std::string& wanted) {
        auto deadline = deadline_in(PATIENCE);
        std::string content;
        do {
            std::ifstream in(file, std::ios::binary);
            std::stringstream read;
            read << in.rdbuf();
            content = read.str();
            if (content == wanted) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return content;
    }

    static std::string settings(int scale, int full_screen) {
        return "# The quv window, as it was last left\nscale=" + std::to_string(scale) +
               "\nfull_screen=" + std::to_string(full_screen) + "\n";
    }

    void write_settings(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
};

// F11 and a window made smaller are written down as they happen, and the
// next run opens the window that way. The default on this screen is scale 2.
TEST_F(WindowSettings, TheNextRunOpensTheWindowAsItWasLeft) {
    {
        Child quv;
        std::string id = start_quv(&quv);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(wait_for_geometry(id, display, {50, 50, 1600, 1200}).width, 1600);
        run("xdotool windowfocus --sync " + id + " key F11", display);
        EXPECT_EQ(wait_for_geometry(id, display, WHOLE_SCREEN), WHOLE_SCREEN);
        EXPECT_EQ(wait_for_content(settings_file(), settings(2, 1)), settings(2, 1));
        struct stat st;
        ASSERT_EQ(stat(settings_file().parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the settings folder is the user's alone";
    }
    {
        Child quv;
        std::string id = start_quv(&quv);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(wait_for_geometry(id, display, WHOLE_SCREEN), WHOLE_SCREEN) << said(&quv);
        run("xdotool windowfocus --sync " + id + " key F11", display);
        EXPECT_EQ(wait_for_content(settings_file(), settings(2, 0)), settings(2, 0));
        EXPECT_EQ(wait_for_geometry(id, display, {50, 50, 1600, 1200}).width, 1600);
        run("xdotool windowsize " + id + " 1000 700", display);
        EXPECT_EQ(wait_for_content(settings_file(), settings(1, 0)), settings(1, 0));
    }
    Child quv;
    std::string id = start_quv(&quv);
    ASSERT_FALSE(id.empty());
    geometry g = window_geometry(id, display);
    EXPECT_EQ(g.width, 800) << g;
    EXPECT_EQ(g.height, 600) << g;
}

// $XDG_CONFIG_HOME, when it is an absolute folder, holds the settings instead
// of ~/.config; an explicit --scale opens the window at that scale, not full
// screen.
TEST_F(WindowSettings, TheConfigurationFolderAndAnExplicitScale) {
    fs::path config = folder / "config";
    write_settings(config / "quv/window.conf", settings(1, 1));
    write_settings(settings_file(), settings(1, 0));
    {
        Child quv;
        std::string id = start_quv(&quv, {}, config.string());
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(wait_for_geometry(id, display, WHOLE_SCREEN), WHOLE_SCREEN) << said(&quv);
    }
    {
        Child quv;
        std::string id = start_quv(&quv, {"--scale=2"}, config.string());
        ASSERT_FALSE(id.empty());
        geometry g = wait_for_geometry(id, display, {50, 50, 1600, 1200});
        EXPECT_EQ(g.width, 1600) << g;
        EXPECT_EQ(g.height, 1200) << g;
    }
    Child quv;  // a relative folder does not count: ~/.config it is
    std::string id = start_quv(&quv, {}, "relative/config");
    ASSERT_FALSE(id.empty());
    geometry g = window_geometry(id, display);
    EXPECT_EQ(g.width, 800) << g;
    EXPECT_EQ(g.height, 600) << g;
}

// Anything but settings we wrote is passed over as a whole (the window opens
// at the default, scale 2, not at the scale 1 the file also names) and left
// as it is; nothing in the file's place holds the program up.
TEST_F(WindowSettings, ADamagedFileIsPassedOver) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"a value out of range", "scale=1\nfull_screen=2\n"},
        {"a scale of 0", "scale=0\nscale=1\n"},
        {"a line that is no setting", "scale=1\nfull screen\n"},
        {"a NUL byte", std::string("scale=1\nfull_screen=0\0\n", 23)},
        {"a huge file", "scale=1\n" + std::string(8000, '#') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_settings(settings_file(), c.content);
        Child quv;
        std::string id = start_quv(&quv);
        ASSERT_FALSE(id.empty());
        geometry g = wait_for_geometry(id, display, {50, 50, 1600, 1200});
        EXPECT_EQ(g.width, 1600) << g << said(&quv);
        EXPECT_EQ(wait_for_content(settings_file(), c.content), c.content);
    }
    fs::remove(settings_file());
    ASSERT_EQ(mkfifo(settings_file().c_str(), 0600), 0);
    Child quv;
    std::string id = start_quv(&quv);
    ASSERT_FALSE(id.empty()) << "a pipe in the file's place";
    EXPECT_EQ(wait_for_geometry(id, display, {50, 50, 1600, 1200}).width, 1600);
}

}  // namespace
