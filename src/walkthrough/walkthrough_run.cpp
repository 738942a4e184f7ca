// SPDX-License-Identifier: GPL-2.0-or-later
// The tests of a file played one after another, their checks held against
// what each command made the game show, and every failure reported the way a
// compiler reports an error: file and line first.
#include <regex.h>
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "../compiler/compiler.h"
#include "../database/code_page.h"
#include "../platform/platform.h"
#include "walkthrough_play.h"

namespace {

// A test still playing after this long is stopped and fails.
constexpr int TIME_LIMIT_SECONDS = 60;

// What one step (or the opening) made the game show, and the state it left.
struct step_outcome {
    std::string shown;    // the lines the player read, without the next prompt
    std::string regions;  // the location's regions as they stand on screen then
    int location = 0;
    bool game_over = false;
};

// The output from `from` to the wait that followed, without the prompt that
// wait shows (the player's next command line, not something the game said).
step_outcome outcome_until(const played_test& played, size_t from, const game_wait& next) {
    step_outcome out;
    size_t to = size_t(next.offset) < played.shown.size() ? size_t(next.offset) : played.shown.size();
    out.shown = from < to ? played.shown.substr(from, to - from) : "";
    while (!out.shown.empty() && out.shown.back() == '\n') out.shown.pop_back();
    size_t last_line = out.shown.rfind('\n');
    std::string tail = out.shown.substr(last_line == std::string::npos ? 0 : last_line + 1);
    std::string prompt_cp437(db.Prompt, strnlen(db.Prompt, sizeof db.Prompt));
    std::string prompt = trimmed(utf8_from_cp437(prompt_cp437.c_str(), LAYOUT_KEPT));
    if (!tail.empty() && trimmed(tail) == prompt)
        out.shown.erase(last_line == std::string::npos ? 0 : last_line + 1);
    while (!out.shown.empty() && out.shown.back() == '\n') out.shown.pop_back();
    out.regions = next.regions;
    while (!out.regions.empty() && out.regions.back() == '\n') out.regions.pop_back();
    out.location = next.location;
    out.game_over = next.game_over;
    return out;
}

// What a check reads: the lines shown since the command, then the
// location's regions (which stay on screen, so the player reads them even
// when nothing there changed), all as one text, so that a sentence the
// screen wrapped still reads as one.
std::string readable_text(const step_outcome& outcome) {
    std::string text = outcome.shown + "\n" + outcome.regions;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::string location_name(int location) {
    if (location < 0 || location > highest_location()) return "";
    text_ref name = db.locations[size_t(location)].name;
    return name ? pool_text(name) : "";
}

bool holds(const walkthrough_check& check, const step_outcome& outcome) {
    bool found = false;
    switch (check.kind) {
    case CHECK_TEXT:
        found = readable_text(outcome).find(check.text) != std::string::npos;
        break;
    case CHECK_PATTERN: {
        regex_t compiled;
        if (regcomp(&compiled, check.text.c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
        found = regexec(&compiled, readable_text(outcome).c_str(), 0, nullptr, 0) == 0;
        regfree(&compiled);
        break;
    }
    case CHECK_LOCATION:
        found = compare_nocase(trimmed(location_name(outcome.location)).c_str(), check.text.c_str()) == 0;
        break;
    case CHECK_GAME_OVER:
        found = outcome.game_over;
        break;
    }
    return found != check.negated;
}

// What the check wanted, and for the state checks what there was instead.
std::string expectation(const walkthrough_check& check, const step_outcome& outcome) {
    const char* wanted = check.negated ? "did not expect " : "expected ";
    switch (check.kind) {
    case CHECK_TEXT:
        return wanted + ("\"" + check.text + "\"");
    case CHECK_PATTERN:
        return wanted + ("a match for /" + check.text + "/");
    case CHECK_LOCATION:
        return std::string(check.negated ? "expected the player elsewhere than [" : "expected the player in [") +
               check.text + "], and the player is in [" + location_name(outcome.location) + "] (location " +
               std::to_string(outcome.location) + ")";
    case CHECK_GAME_OVER:
        return check.negated ? "expected the game to go on, and it has ended"
                             : "expected the game to have ended, and it goes on";
    }
    return "";
}

void print_lines(const char* heading, const std::string& lines) {
    std::printf("  %s:\n", heading);
    size_t at = 0;
    while (at <= lines.size() && !lines.empty()) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::printf("  | %s\n", lines.substr(at, end - at).c_str());
        at = end + 1;
    }
    if (lines.empty()) std::printf("  | (nothing)\n");
}

// What the checks read: the lines shown, and the location's regions unless
// those lines end with them.
void print_shown(const step_outcome& outcome) {
    print_lines("shown", outcome.shown);
    bool regions_shown = outcome.shown.size() >= outcome.regions.size() &&
                         outcome.shown.compare(outcome.shown.size() - outcome.regions.size(),
                                               outcome.regions.size(), outcome.regions) == 0;
    if (!regions_shown) print_lines("on screen", outcome.regions);
}

struct test_report {
    const walkthrough_file& file;
    const walkthrough_test& test;
    uint32_t seed;
    bool keep_going;  // else the first failed check ends the test
    int failures = 0;

    // "FILE:LINE: "title", WHERE: WHAT"
    void fail(int line, const std::string& where, const std::string& what) {
        std::printf("%s:%d: \"%s\"", file.name.c_str(), line, test.title.c_str());
        if (!test.seed) std::printf(" (seed %u)", seed);
        std::printf(", %s: %s\n", where.c_str(), what.c_str());
        ++failures;
    }

    // Each check that fails (or only the first), then once what was shown.
    // False when the test stops here.
    bool check_all(const std::vector<walkthrough_check>& checks, const std::string& where,
                   const step_outcome& outcome) {
        int before = failures;
        for (const walkthrough_check& check : checks) {
            if (holds(check, outcome)) continue;
            fail(check.line, where, expectation(check, outcome));
            if (!keep_going) break;
        }
        if (failures > before) print_shown(outcome);
        return keep_going || failures == before;
    }
};

// How a run that did not end as a game ends went wrong, or "" when it ended
// well: by running out of lines, or by the player declining another game.
std::string abnormal_end(const played_test& played) {
    if (played.signal == SIGALRM)
        return "the game was stopped after " + std::to_string(TIME_LIMIT_SECONDS) + " seconds";
    if (played.signal) return "the game was ended by signal " + std::to_string(played.signal) + " (" + strsignal(played.signal) + ")";
    if (played.status != 0 || played.waits.empty() || played.waits.back().typed != TYPED_THE_END) {
        std::string errors = trimmed(played.errors);
        while (!errors.empty() && errors.back() == '\n') errors.pop_back();
        return "the game ended with status " + std::to_string(played.status) +
               (errors.empty() ? "" : ": " + errors);
    }
    return "";
}

// The wait at which step `step` was typed, or the end of the run.
size_t wait_of_step(const played_test& played, long step) {
    size_t i = 0;
    while (i + 1 < played.waits.size() && played.waits[i].typed != step) ++i;
    return i;
}

// The first wait from `i` on that the test's own lines answer (or the end):
// the restore question the runner answers itself, wherever it comes, belongs
// to what the line before it made the game show.
size_t next_test_wait(const played_test& played, size_t i) {
    while (i + 1 < played.waits.size() && played.waits[i].typed == TYPED_RUNNER_ANSWER) ++i;
    return i;
}

// Holds a played test against its checks; the count of failures reported.
int judge(const walkthrough_file& file, const walkthrough_test& test, uint32_t seed, const played_test& played,
          bool keep_going) {
    test_report report{file, test, seed, keep_going};
    std::string problem = abnormal_end(played);
    if (!problem.empty()) {
        report.fail(test.line, "while playing", problem);
        print_lines("shown", played.shown);
        return report.failures;
    }
    size_t first = next_test_wait(played, 0);
    if (!report.check_all(test.opening, "at the start", outcome_until(played, 0, played.waits[first])))
        return report.failures;
    for (size_t s = 0; s < test.steps.size(); ++s) {
        const walkthrough_step& step = test.steps[s];
        std::string where = "after > " + step.input;
        size_t typed = wait_of_step(played, long(s));
        // Once the game is over only its question's one-key answer can follow.
        bool answerable = played.waits[typed].typed == long(s) &&
                          (!played.waits[typed].game_over || step.input.size() <= 1);
        if (!answerable) {
            report.fail(step.line, "at > " + step.input, "the game had ended before this line was typed");
            break;
        }
        size_t from = size_t(played.waits[typed].offset) + step.input.size() + 1;
        size_t next = next_test_wait(played, typed + 1);
        if (!report.check_all(step.checks, where, outcome_until(played, from, played.waits[next]))) break;
    }
    return report.failures;
}

}  // namespace

int run_walkthrough(const walkthrough_file& file, uint32_t seed, bool keep_going) {
    int failed = 0;
    for (const walkthrough_test& test : file.tests) {
        uint32_t test_seed = test.seed ? *test.seed : seed;
        played_test played;
        if (play_test(test, test_seed, TIME_LIMIT_SECONDS, &played) != 0) {
            std::printf("%s:%d: \"%s\": %s\n", file.name.c_str(), test.line, test.title.c_str(), failure_reason());
            ++failed;
            continue;
        }
        if (judge(file, test, test_seed, played, keep_going) > 0) ++failed;
    }
    size_t count = file.tests.size();
    if (failed == 0)
        std::printf("%s: %zu test%s, all passed\n", file.name.c_str(), count, count == 1 ? "" : "s");
    else
        std::printf("%s: %zu test%s, %d failed\n", file.name.c_str(), count, count == 1 ? "" : "s", failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
