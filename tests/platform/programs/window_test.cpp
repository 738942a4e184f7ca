// SPDX-License-Identifier: GPL-2.0-or-later
// The real SDL window on a virtual X server: what it shows is the framebuffer,
// pixel for pixel, and typed keys arrive as their key codes.
#include "platform/platform.h"
#include "window_support.h"

namespace {

using namespace window_test;

TEST_F(Window, ShowsTheFramebufferPixelForPixel) {
    std::string frame_path = scratch_file("frame.raw");
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(wait_for_picture(display, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0)
        << "pixels that differ from the framebuffer";

    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
}

// With no window manager to do it, F11 and Alt+Enter still fill the display
// with the picture at the largest whole scale, and give the window back as it
// was.
TEST_F(Window, FullScreenWithoutAWindowManager) {
    std::string frame_path = scratch_file("frame.raw");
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
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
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

    std::string frame_path = scratch_file("frame.raw");
    {
        Child probe;
        std::string id = start_probe_on(managed, &probe, {"draw", frame_path, "1"});
        ASSERT_FALSE(id.empty());
        // twm announces nothing on the root window; it has taken over once
        // the window is in a frame of its own (whether it came first or not).
        ASSERT_TRUE(wait_until_managed(id, managed)) << "twm took no charge of the window";
        std::vector<uint32_t> frame = read_frame(frame_path);
        const geometry screen{0, 0, SCREEN_W, SCREEN_H};
        run("xdotool windowfocus --sync " + id + " key F11", managed);
        auto deadline = deadline_in(PATIENCE);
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
        deadline = deadline_in(PATIENCE);
        while (window_geometry(id, managed).width != 800 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(wait_for_picture(managed, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0);
        run("xdotool windowfocus --sync " + id + " key Escape", managed);
        EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
    }
    stop(&manager);
    stop(&own_server);
}

// Made smaller than 800x600 (nothing stops that without a window manager),
// the window grows back and shows the picture unshrunk.
TEST_F(Window, NeverSmallerThanTheScreenAtScaleOne) {
    std::string frame_path = scratch_file("frame.raw");
    Child probe;
    std::string id = start_probe(&probe, {"draw", frame_path, "1"});
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> frame = read_frame(frame_path);
    geometry windowed = window_geometry(id, display);
    run("xdotool windowsize " + id + " 400 300", display);
    EXPECT_EQ(wait_for_geometry(id, display, windowed), windowed);
    EXPECT_EQ(wait_for_picture(display, id, {0, 0, 800, 600}, frame, 0, 0, 1), 0);
    run("xdotool windowfocus --sync " + id + " key Escape", display);
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
}

// A scale too large for the desktop becomes the largest that fits (2 on this
// screen, with room for a title bar), and the window lies on the screen.
TEST_F(Window, TooLargeAScaleIsReducedAndPlacedOnTheScreen) {
    std::string frame_path = scratch_file("frame.raw");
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
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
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
    while (probe.read_line(&line, PATIENCE)) {
        codes.push_back(std::atoi(line.c_str()));
        if (codes.back() == 27) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{'a', 'B', '1', ' ', 13, 328, 390, 8, 370, 336, 26, 27}));  // Ctrl+Z: 26
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
}

// Types one character that the server's keymap may lack. xdotool then maps
// it to a spare key for the moment of the press and back after; one
// character a call, with time for the press, keeps the window from reading
// the key after the mapping has gone back (under load it otherwise drops or
// repeats such characters).
void type_character(const std::string& utf8, const std::string& display) {
    run("xdotool type --delay 150 '" + utf8 + "'", display);
}

// Typed text comes as Unicode: a character the font has arrives as
// KEY_TYPED_CHARACTER plus its byte (ASCII as its own code), one it lacks
// ("\u0171") is dropped.
TEST_F(Window, TypedAccentsArriveAsTypedCharactersOfTheFontsBytes) {
    ASSERT_TRUE(give_keys(display, {"eacute", "onehalf", "udoubleacute", "ntilde"}));
    Child probe;
    std::string id = start_probe(&probe, {"keys"});
    ASSERT_FALSE(id.empty());
    run("xdotool windowfocus --sync " + id, display);
    for (const char* c : {"\xC3\xA9", "\xC2\xBD", "\xC5\xB1", "\xC3\xB1", "a"}) type_character(c, display);
    run("xdotool key --delay 30 Escape", display);
    std::vector<int> codes;
    std::string line;
    while (probe.read_line(&line, PATIENCE)) {
        codes.push_back(std::atoi(line.c_str()));
        if (codes.back() == 27) break;
    }
    EXPECT_EQ(codes, (std::vector<int>{KEY_TYPED_CHARACTER + 0x82, KEY_TYPED_CHARACTER + 0xAB,
                                       KEY_TYPED_CHARACTER + 0xA4, 'a', 27}));
    EXPECT_EQ(probe.wait_exit(PATIENCE), 0);
}

// The whole way: a game read from a UTF-8 source, played in the window, gets
// the typed "\u00E9" as the byte its vocabulary holds.
TEST_F(Window, AGameUnderstandsATypedAccent) {
    ASSERT_TRUE(give_keys(display, {"eacute"}));
    Child game;
    ASSERT_TRUE(game.start({QUV_BINARY, "--transcript=-", std::string(QUV_SOURCE_DIR) + "/tests/e2e/fixtures/accents"},
                           display));
    std::string id = wait_for_window("--pid " + std::to_string(game.pid), display);
    ASSERT_FALSE(id.empty()) << "the game's window did not appear";
    run("xdotool windowfocus --sync " + id, display);
    run("xdotool type --delay 30 'nexamine cl'", display);
    type_character("\xC3\xA9", display);
    run("xdotool key --delay 30 Return", display);
    std::string line, read;
    while (read.find("La cl\xC3\xA9 est en laiton") == std::string::npos && game.read_line(&line, PATIENCE))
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
        while (probe.read_line(&line, PATIENCE)) said += line + "\n";
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(said.find("ready"), std::string::npos) << said;
        EXPECT_EQ(probe.wait_exit(PATIENCE), 1);
    }
}

}  // namespace
