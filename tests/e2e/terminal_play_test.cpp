// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal play: the demo game through a real pipe and through a real
// terminal (a pseudo-terminal), a line typed only once the game has shown
// what it waits for.
#include <poll.h>
#include <pty.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "play_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A running program with its standard input and output on pipes.
struct Session {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string seen;  // everything read so far
    size_t taken = 0;  // how much of it read_until has handed out

    bool start(const std::vector<std::string>& argv, const play::fs::path& dir) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], err}) close(fd);
            if (chdir(dir.c_str()) != 0) _exit(126);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        in = to_child[1];
        out = from_child[0];
        signal(SIGPIPE, SIG_IGN);
        return pid > 0;
    }

    // The program in a pseudo-terminal of its own (a terminal of the size a
    // player's might be), as the controlling terminal of a new session, so
    // that Ctrl+C typed there reaches it as from a keyboard.
    bool start_in_terminal(const std::vector<std::string>& argv, const play::fs::path& dir,
                           const std::vector<std::string>& environment = {}) {
        int master = -1;
        winsize size{24, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            close(err);
            if (chdir(dir.c_str()) != 0) _exit(126);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("TERM", "xterm", 1);
            for (const char* locale : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(locale);  // the "C" locale
            for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        in = master;
        out = dup(master);
        return pid > 0;
    }

    void send(const std::string& text) {
        if (write(in, text.data(), text.size()) < 0) ADD_FAILURE() << "cannot write to the program";
    }

    // Types as a player does once the prompt is there: after the line editor
    // has taken the terminal (it draws the prompt first, then leaves the
    // terminal's own line mode). Typed before, a Ctrl+D would be the
    // terminal's end of a line, not a key the editor reads.
    void type(const std::string& text) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        termios mode{};
        while (tcgetattr(in, &mode) == 0 && (mode.c_lflag & ICANON) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (mode.c_lflag & ICANON) ADD_FAILURE() << "the line editor did not take the terminal";
        send(text);
    }

    // Whether the terminal is back in its own line mode with its echo, as
    // the player's shell left it.
    bool terminal_as_it_was() {
        termios mode{};
        return tcgetattr(in, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
    }

    void close_input() {
        if (in >= 0) close(in);
        in = -1;
    }

    // Reads until `wanted` has come (after what earlier calls handed out), for
    // up to 10 seconds. Returns what came up to and including it, or "" when
    // it did not come.
    std::string read_until(const std::string& wanted) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            size_t at = seen.find(wanted, taken);
            if (at != std::string::npos) {
                std::string piece = seen.substr(taken, at + wanted.size() - taken);
                taken = at + wanted.size();
                return piece;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0 || !read_some(left)) {
                ADD_FAILURE() << "\"" << wanted << "\" did not come; the program wrote:\n" << seen;
                return "";
            }
        }
    }

    // Reads whatever comes within `ms`; false at the end of the output.
    bool read_some(int ms) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char chunk[4096];
        ssize_t n = read(out, chunk, sizeof chunk);
        if (n <= 0) return false;
        seen.append(chunk, size_t(n));
        return true;
    }

    // Waits for the end of the program, reading its last output; the exit
    // status, or -1 when it is still running after `seconds`.
    int wait_exit(double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            int status = 0;
            read_some(10);
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                while (read_some(10)) {}
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

    ~Session() {
        close_input();
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

struct TerminalPlay : play::Play {
    void SetUp() override {
        Play::SetUp();
        play::fs::copy_file(play::fs::path(QUV_SOURCE_DIR) / "examples/demo.adv", folder / "demo.adv");
    }
};

// Through a pipe: the game's text arrives before it waits, each line is read
// only when the game wants it, a question takes the first character of its
// line (and asks again for one it cannot take), and the end of the input ends
// the program at once with status 0.
TEST_F(TerminalPlay, ThroughAPipe) {
    Session game;
    ASSERT_TRUE(game.start({QUV_BINARY, "--terminal", "--seed=1", "demo"}, folder));
    // Nothing has been typed yet: the opening and the first question are there.
    std::string opening = game.read_until("Restore a saved game? (y/n)");
    EXPECT_NE(opening.find("Welcome to the Owl House!"), std::string::npos) << opening;

    game.send("no, a new game\n");
    std::string first = game.read_until("\n>");
    EXPECT_NE(first.find("Outside the Owl House\nScore: 0   Turns: 0\n"), std::string::npos) << first;

    game.send("get cloak.\n");
    std::string taken = game.read_until("\n>");
    EXPECT_NE(taken.find("get cloak.\nOK.\n"), std::string::npos) << taken;

    game.send("sleep\n");
    game.read_until("(y/n)? ");
    game.send("maybe\n");                        // not an answer: asked again
    game.read_until("maybe\n(y/n)? ");
    game.send("y\n");
    std::string slept = game.read_until("\n>");
    EXPECT_NE(slept.find("You doze"), std::string::npos) << slept;
    // Only the status line changed: it comes alone, no location block.
    EXPECT_EQ(count(slept, "Outside the Owl House"), 0u) << slept;

    game.close_input();
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
    EXPECT_EQ(game.seen.back(), '\n');  // the prompt's line is ended
    EXPECT_EQ(count(game.seen, "I don't understand"), 0u) << game.seen;
    EXPECT_EQ(count(game.seen, "get cloak."), 1u) << game.seen;
    EXPECT_EQ(read_text(folder / ".stderr"), "");
}

// In a real terminal, which shows what is typed itself: the command appears
// once, after its prompt.
TEST_F(TerminalPlay, InATerminal) {
    Session game;
    std::string command = std::string("'") + QUV_BINARY + "' --terminal --seed=1 demo";
    ASSERT_TRUE(game.start({"script", "-qfec", command, "/dev/null"}, folder));
    game.read_until("(y/n)");
    game.send("n\n");
    game.read_until("\n>");
    game.send("examine cloak\n");
    std::string examined = game.read_until("\n>");
    EXPECT_NE(examined.find("examine cloak\r\nA thick cloak"), std::string::npos) << examined;
    game.send("\x04");  // Ctrl+D: the end of the input
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
    EXPECT_EQ(count(game.seen, "examine cloak"), 1u) << game.seen;
}

// A typed UTF-8 line reaches the command line as the font's bytes; to a
// question an accented letter is no answer.
TEST_F(TerminalPlay, TypedAccentsReachTheCommandLineOnly) {
    play::fs::copy_file(play::fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures/accents.adv", folder / "accents.adv");
    Session game;
    ASSERT_TRUE(game.start({QUV_BINARY, "--terminal", "accents"}, folder));
    game.read_until("(y/n)");
    game.send("\xC3\xA9\n");
    game.read_until("\xC3\xA9\n(y/n)");  // asked again
    game.send("n\n");
    game.read_until("\n>");
    game.send("examine cl\xC3\xA9\n");
    std::string examined = game.read_until("\n>");
    EXPECT_NE(examined.find("La cl\xC3\xA9 est en laiton"), std::string::npos) << examined;
    game.close_input();
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
}

// A source with warnings waits for a line before it plays: all of that line,
// so the next one answers the game's first question.
TEST_F(TerminalPlay, TheWarningsTakeAWholeLine) {
    std::string source = read_text(folder / "demo.adv");
    write_text(folder / "demo.adv", "A line before the first section.\n" + source);
    Session game;
    ASSERT_TRUE(game.start({QUV_BINARY, "--terminal", "demo"}, folder));
    game.read_until("Warning 1 at line 1 in file demo.adv:\nA line before the first section.\n");
    game.send("ok, go on\n");
    game.read_until("Restore a saved game? (y/n)");
    game.send("n\n");
    std::string answered = game.read_until("\n>");
    EXPECT_EQ(answered.rfind("n\n", 0), 0u) << answered;
    EXPECT_NE(answered.find("Outside the Owl House"), std::string::npos) << answered;
    game.close_input();
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
}

// A line longer than the command line takes (and than the key queue holds)
// is cut from its end, as typing it in the window would be: its first word
// still counts.
TEST_F(TerminalPlay, ALongLineLosesItsEnd) {
    for (size_t letters : {size_t(118), size_t(290)}) {
        SCOPED_TRACE(letters);
        Session game;
        ASSERT_TRUE(game.start({QUV_BINARY, "--terminal", "--seed=1", "demo"}, folder));
        game.read_until("(y/n)");
        game.send("n\n");
        game.read_until("\n>");
        game.send("inventory " + std::string(letters, 'x') + "\n");
        std::string answered = game.read_until("\n>");
        EXPECT_NE(answered.find("You are carrying: nothing."), std::string::npos) << answered;
        game.close_input();
        EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
    }
}

struct TerminalGame : TerminalPlay {
    void SetUp() override {
        TerminalPlay::SetUp();
        use_fixture("terminal.adv");
    }

    // Plays `lines` through a pipe to the end of the input; what the player read.
    std::string play_lines(const std::string& lines, const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv = {QUV_BINARY, "--terminal"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("terminal");
        Session game;
        if (!game.start(argv, folder)) return "";
        game.send(lines);
        game.close_input();
        EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
        EXPECT_EQ(read_text(folder / ".stderr"), "");
        return game.seen;
    }
};

// Asked for, the room is shown again (a look, a rule's redesc) even though
// nothing in it changed; debug queries answer as in a transcript.
TEST_F(TerminalGame, LookRedescAndDebugQueriesAnswer) {
    std::string seen = play_lines("n\nstay\nlook\n%1\n%\n", {"-d"});
    for (const char* shown : {">stay\nYou stay where you are.\n\nRoom\n", ">look\n\nRoom\n"})
        EXPECT_NE(seen.find(shown), std::string::npos) << shown << " in\n" << seen;
    EXPECT_EQ(count(seen, "A plain room."), 3u) << seen;
    play::outcome keys = run("terminal", "n\n%1\n%\n", {"-d"});
    for (const char* answer : {"\n>%1\nObj. 1 is 1, Flag 1 = 0\n", "\n>%\nLocation 1, Objects 0 / 5\n"})
        EXPECT_NE(seen.find(answer), std::string::npos) << answer << " in\n" << seen;
    EXPECT_TRUE(play::in_order(keys, {"Obj. 1 is 1, Flag 1 = 0", "Location 1, Objects 0 / 5"}));
}

// The status line counts turns: after its first change it is printed alone
// only when the score changes, unless --status=always asks for every change.
TEST_F(TerminalGame, TheStatusLineSpeaksWhenItMatters) {
    const std::string lines = "n\nwait\nwait\nwait\nearn\nwait\n";
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> heard, unheard;
    } cases[] = {
        {{}, {"Turns: 0\n", "Turns: 1\n", "Score: 5   Turns: 4\n"}, {"Turns: 2\n", "Turns: 3\n", "Turns: 5\n"}},
        {{"--status=always"}, {"Turns: 1\n", "Turns: 2\n", "Turns: 3\n", "Score: 5   Turns: 4\n", "Turns: 5\n"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "quiet" : c.options[0]);
        std::string seen = play_lines(lines, c.options);
        for (const std::string& line : c.heard) EXPECT_EQ(count(seen, line), 1u) << line << seen;
        for (const std::string& line : c.unheard) EXPECT_EQ(count(seen, line), 0u) << line << seen;
    }
    EXPECT_EQ(run_program(QUV_BINARY, folder, {"--status=often", "terminal"}).status, 2);
}

// Escape alone on a line, or the word for it, leaves a slot question; any
// other line is no answer and the question is asked again.
TEST_F(TerminalGame, EscapeOrCancelLeavesASlotQuestion) {
    std::string seen = play_lines("n\nsave\nx\n\x1b\nsave\n Cancel\nwait\n");
    EXPECT_NE(seen.find(">save\nSave slot?x\nSave slot?\n>save\nSave slot? Cancel\n>wait\nTime passes.\n"),
              std::string::npos)
        << seen;
    EXPECT_FALSE(play::fs::exists(folder / "terminal.sv1"));
}

// In a terminal the line is edited before it is handed over: Left, Home,
// End, Delete, and Up for the commands typed before; no key's escape
// sequence reaches the game. The slot question takes the word for Escape,
// which the line editing keeps for itself. Ctrl+C ends the game at once and
// cleanly: the terminal is as it was, the last line ended.
TEST_F(TerminalPlay, LineEditingInATerminal) {
    Session game;
    ASSERT_TRUE(game.start_in_terminal({QUV_BINARY, "--terminal", "--seed=1", "demo"}, folder));
    game.read_until("(y/n)");
    game.type("n\r");
    game.read_until("\n>");
    const struct {
        const char* typed;
        const char* answer;
        bool prompt_after;  // the game then waits for the next command
    } lines[] = {
        {"examine clok\x1b[Da\r", "A thick cloak", true},                            // Left
        {"xamine cloak\x1bOHe\r", "A thick cloak", true},                            // Home
        {"inventoryzz\x1b[D\x1b[D\x1b[3~\x1b[3~\x1b[F!\r", "You are carrying", true},  // Delete, End
        {"\x1b[A\x1b[A\r", "A thick cloak", true},  // Up twice: the command before the last
        {"save\r", "Save to which slot?", false},
        {"cancel\r", "\n>", false},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.typed);
        game.type(line.typed);
        std::string answered = game.read_until(line.answer);
        if (line.prompt_after) answered += game.read_until("\n>");
        EXPECT_EQ(answered.find("understand"), std::string::npos) << answered;
    }
    game.type("wait a mo");
    game.read_until("a mo");
    game.type("\x03");  // Ctrl+C
    EXPECT_EQ(game.wait_exit(5), 130) << game.seen;
    EXPECT_TRUE(game.terminal_as_it_was()) << "the terminal is left raw";
    EXPECT_EQ(game.seen.substr(game.seen.size() - 2), "\r\n");
    EXPECT_EQ(count(game.seen, "I don't understand"), 0u) << game.seen;
    EXPECT_EQ(read_text(folder / ".stderr"), "");
}

// The line editor takes typed UTF-8 apart by characters even in the "C"
// locale, so accents reach the command line from a terminal too.
TEST_F(TerminalPlay, TypedAccentsThroughTheLineEditor) {
    play::fs::copy_file(play::fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures/accents.adv", folder / "accents.adv");
    Session game;
    ASSERT_TRUE(game.start_in_terminal({QUV_BINARY, "--terminal", "accents"}, folder));
    game.read_until("(y/n)");
    game.type("n\r");
    game.read_until("\n>");
    game.type("examine cl\xC3\xA9\r");
    std::string examined = game.read_until("\n>");
    EXPECT_NE(examined.find("La cl\xC3\xA9 est en laiton"), std::string::npos) << examined;
    game.type("\x04");
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
}

// Keys typed before the line editor has the terminal (while the game is
// busy, or in the instant after the prompt, made long here) wait for it: the
// line is shown once, after the prompt, not echoed by the terminal as well,
// and a Ctrl+D still ends the game, leaving the terminal as it was.
TEST_F(TerminalPlay, KeysTypedAheadReachTheLineEditor) {
    play::fs::copy_file(play::fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures/accents.adv", folder / "accents.adv");
    Session game;
    ASSERT_TRUE(game.start_in_terminal({QUV_BINARY, "--terminal", "accents"}, folder,
                                       {"LD_PRELOAD=" QUV_SLOW_LINE_EDITOR}));
    game.read_until("(y/n)");
    game.send("n\r");
    game.read_until("\n>");
    game.send("examine cl\xC3\xA9\r");
    std::string examined = game.read_until("La cl\xC3\xA9 est en laiton");
    EXPECT_EQ(count(examined, "examine cl\xC3\xA9"), 1u) << examined;
    game.read_until("\n>");
    game.send("\x04");
    EXPECT_EQ(game.wait_exit(5), 0) << game.seen;
    EXPECT_TRUE(game.terminal_as_it_was()) << "the terminal is left quiet";
    EXPECT_EQ(read_text(folder / ".stderr"), "");
}

// Without a display the window cannot open; the message says what to do,
// and nothing else is said (over ssh there is often no XDG_RUNTIME_DIR
// either, and the display libraries would complain of it).
TEST_F(TerminalPlay, NoDisplaySaysToUseIt) {
    program_input input;
    input.environment = {"XDG_RUNTIME_DIR="};
    program_run ran = run_program(QUV_BINARY, folder, {"demo"}, input);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "GrSetMode: No available video device\n"
                       "quv: no display; use --terminal to play in this terminal\n");
}

TEST_F(TerminalPlay, NeitherKeysNorTranscriptBeside) {
    for (const char* other : {"--keys=keys.txt", "--transcript=out.txt"}) {
        write_text(folder / "keys.txt", "n");
        program_run ran = run_program(QUV_BINARY, folder, {"--terminal", other, "demo"});
        EXPECT_EQ(ran.status, 2) << other;
        EXPECT_NE(ran.err.find("--terminal"), std::string::npos) << ran.err;
        EXPECT_FALSE(play::fs::exists(folder / "out.txt"));
    }
}

}  // namespace
