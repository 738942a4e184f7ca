// SPDX-License-Identifier: GPL-2.0-or-later
// The test file read into tests, steps and checks. Every mistake is reported
// with its line before anything is played.
#include <regex.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../compiler/compiler.h"
#include "../database/database.h"
#include "../platform/platform.h"
#include "walkthrough.h"

namespace {

constexpr long FILE_LIMIT = 16L << 20;

// The line that starts at *at, without its end, and *at moved past that end:
// a line feed, a carriage return and a line feed, or a carriage return alone
// (as older editors end lines). False at the end of the text.
bool next_line(const std::string& text, size_t* at, std::string* line) {
    if (*at >= text.size()) return false;
    size_t end = text.find_first_of("\r\n", *at);
    if (end == std::string::npos) end = text.size();
    line->assign(text, *at, end - *at);
    *at = end;
    if (end < text.size()) {
        *at = end + 1;
        if (text[end] == '\r' && *at < text.size() && text[*at] == '\n') ++*at;
    }
    return true;
}

// A zero byte ends a text in the C library and on the screen: a check
// holding one could never hold, nor be reported whole.
std::string zero_byte_refusal(const std::string& content) {
    std::string check = content[0] == '!' ? content.substr(1) : content;
    bool pattern = check.size() >= 2 && check.front() == '/' && check.back() == '/';
    return pattern ? "the regular expression on this line holds a zero byte" : "this line holds a zero byte";
}

bool is_seed_line(const std::string& line) {
    return line.size() > 5 && compare_nocase_n(line.c_str(), "seed ", 5) == 0;
}

// "seed N": N from 0 to 4294967295.
bool read_seed(const std::string& line, uint32_t* seed) {
    std::string digits = trimmed(line.substr(5));
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long value = std::stoull(digits);
    if (value > UINT32_MAX) return false;
    *seed = uint32_t(value);
    return true;
}

// The C library's regcomp builds every repetition out: "a{1,32767}" alone
// takes gigabytes, "a{1,10000}" most of one, and each "+" copies what it
// repeats, so "((a+)+)+..." doubles with every level. A pattern may build at
// most this many pieces beyond the ones it writes.
constexpr long REPETITION_LIMIT = 1000;
// regcomp parses a group inside a group by calling itself, and runs out of
// stack some ten thousand groups deep; the count below does the same.
constexpr int NESTING_LIMIT = 250;
// A pattern costs regcomp some hundreds of bytes a character, twice over (at
// reading and at every match): far more than a screen's line ever needs.
constexpr size_t PATTERN_LENGTH_LIMIT = 1000;

// What a pattern asks of the C library, found in one pass: the pieces
// regcomp builds (a sequence or an alternation adds its parts, a repetition
// multiplies what it repeats, "+" by 2, "{n,m}" by the larger bound; counts
// stop growing past a large number), whether a repetition follows another at
// once, how deep its groups nest and whether it refers back to a group.
struct pattern_facts {
    int64_t repetitions = 0;  // pieces built beyond the pieces written
    bool stacked = false;     // "a**", "b+?": undefined, and regcomp can take minutes on them
    bool too_deep = false;    // groups nest deeper than NESTING_LIMIT
    char back_reference = 0;  // the digit of the first "\1".."\9", or 0
};

class pattern_reader {
public:
    explicit pattern_reader(const std::string& pattern) : pattern_(pattern) {}

    pattern_facts read() {
        int64_t built = alternation(0);  // outside a group, ")" is a plain character
        facts_.repetitions = built - std::min(built, written_);
        return facts_;
    }

private:
    static int64_t capped(int64_t n) { return std::min(n, LARGE); }
    static int64_t times(int64_t n, int64_t factor) { return n > LARGE / factor ? LARGE : n * factor; }

    int64_t alternation(int depth) {
        int64_t built = sequence(depth);
        while (at_ < pattern_.size() && pattern_[at_] == '|') {
            ++at_;
            built = capped(built + sequence(depth));
        }
        return built;
    }

    int64_t sequence(int depth) {
        int64_t built = 0;
        while (at_ < pattern_.size() && pattern_[at_] != '|' && !(pattern_[at_] == ')' && depth > 0))
            built = capped(built + repeated(atom(depth)));
        return built;
    }

    int64_t atom(int depth) {
        char c = pattern_[at_++];
        if (c == '(') {
            if (depth >= NESTING_LIMIT) {  // the rest is not read: the pattern is refused
                facts_.too_deep = true;
                at_ = pattern_.size();
                return 1;
            }
            int64_t inside = alternation(depth + 1);
            if (at_ < pattern_.size()) ++at_;  // its ")"
            return std::max(inside, int64_t{1});  // an empty group is still a piece to copy
        }
        if (c == '\\' && at_ < pattern_.size()) {
            char escaped = pattern_[at_++];
            if (escaped >= '1' && escaped <= '9' && !facts_.back_reference) facts_.back_reference = escaped;
        } else if (c == '[') {
            if (at_ < pattern_.size() && pattern_[at_] == '^') ++at_;
            if (at_ < pattern_.size() && pattern_[at_] == ']') ++at_;
            while (at_ < pattern_.size() && pattern_[at_] != ']') ++at_;
            if (at_ < pattern_.size()) ++at_;
        }
        ++written_;
        return 1;
    }

    // What follows an atom: any number of "*", "?", "+" and bounds.
    int64_t repeated(int64_t built) {
        for (int operators = 0; at_ < pattern_.size(); ++operators) {
            char c = pattern_[at_];
            if (operators == 1 && (c == '*' || c == '?' || c == '+' || (c == '{' && bound_follows())))
                facts_.stacked = true;
            if (c == '*' || c == '?') {
                ++at_;
            } else if (c == '+') {
                ++at_;
                built = times(built, 2);
            } else if (c == '{' && bound_follows()) {
                built = times(built, std::max(read_bound(), int64_t{1}));
            } else {
                break;
            }
        }
        return built;
    }

    bool bound_follows() const {
        size_t j = at_ + 1;
        while (j < pattern_.size() && (std::isdigit(static_cast<unsigned char>(pattern_[j])) || pattern_[j] == ','))
            ++j;
        return j < pattern_.size() && pattern_[j] == '}';
    }

    // "{n}", "{n,}" or "{n,m}": the larger number given ("{n,}" builds n + 1).
    int64_t read_bound() {
        int64_t largest = 0, number = 0;
        bool open_ended = false;
        for (++at_; pattern_[at_] != '}'; ++at_) {
            if (pattern_[at_] == ',') {
                number = 0;
                open_ended = true;
                continue;
            }
            open_ended = false;
            number = std::min(number * 10 + (pattern_[at_] - '0'), LARGE);
            largest = std::max(largest, number);
        }
        ++at_;
        return open_ended ? capped(largest + 1) : largest;
    }

    static constexpr int64_t LARGE = int64_t{1} << 40;
    const std::string& pattern_;
    size_t at_ = 0;
    int64_t written_ = 0;
    pattern_facts facts_;
};

// Why regcomp and regexec must not be given this pattern, "" when they may.
// The checks that need no parse come first, and the pattern is named in the
// reason only when it is short enough to print.
std::string pattern_refusal(const std::string& pattern) {
    if (pattern.size() > PATTERN_LENGTH_LIMIT)
        return "the regular expression on this line is longer than " + std::to_string(PATTERN_LENGTH_LIMIT) +
               " characters";
    pattern_facts facts = pattern_reader(pattern).read();
    if (facts.too_deep)
        return "the regular expression on this line nests groups more than " + std::to_string(NESTING_LIMIT) +
               " deep";
    if (facts.back_reference)
        return "the regular expression /" + pattern + "/ refers back to a group (\\" + facts.back_reference +
               "), which can take matching for ever: write out the text it stands for";
    if (facts.stacked)
        return "the regular expression /" + pattern + "/ repeats a repetition (one of * + ? {n,m} at a time)";
    if (facts.repetitions > REPETITION_LIMIT)
        return "the regular expression /" + pattern + "/ repeats too much (at most " +
               std::to_string(REPETITION_LIMIT) + " repetitions in all)";
    return "";
}

// A check line, "!" and all. false with *error set when it is malformed.
bool read_check(std::string text, int line, walkthrough_check* check, std::string* error) {
    check->line = line;
    if (!text.empty() && text[0] == '!') {
        check->negated = true;
        text = text.substr(1);
    }
    if (text.size() >= 2 && text[0] == '/' && text.back() == '/') {
        check->kind = CHECK_PATTERN;
        check->text = text.substr(1, text.size() - 2);
        *error = pattern_refusal(check->text);
        if (!error->empty()) return false;
        regex_t compiled;
        int status = regcomp(&compiled, check->text.c_str(), REG_EXTENDED | REG_NOSUB);
        if (status != 0) {
            char reason[256];
            regerror(status, &compiled, reason, sizeof reason);
            *error = "bad regular expression /" + check->text + "/: " + reason;
            return false;
        }
        regfree(&compiled);
        return true;
    }
    if (compare_nocase(text.c_str(), "{game over}") == 0) {
        check->kind = CHECK_GAME_OVER;
        return true;
    }
    if (text.size() >= 2 && text[0] == '[' && text.back() == ']') {
        check->kind = CHECK_LOCATION;
        check->text = trimmed(text.substr(1, text.size() - 2));
        if (check->text.empty()) {
            *error = "\"[]\" names no location";
            return false;
        }
        return true;
    }
    if (!text.empty() && text[0] == '\\') text = text.substr(1);
    if (text.empty()) {
        *error = "\"!\" checks nothing";
        return false;
    }
    check->kind = CHECK_TEXT;
    check->text = text;
    return true;
}

}  // namespace

int parse_walkthrough(const std::string& text, walkthrough_file* out) {
    out->tests.clear();
    // A byte order mark, which some editors put before the first line.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string raw;
    int line = 0;
    auto refuse = [&](const std::string& why) {
        return record_failure("%s:%d: %s", out->name.c_str(), line, why.c_str());
    };
    while (next_line(text, &at, &raw)) {
        ++line;
        std::string content = trimmed(raw);
        if (content.empty() || content[0] == '#') continue;
        if (content.find('\0') != std::string::npos) return refuse(zero_byte_refusal(content));
        if (content[0] == '*') {
            walkthrough_test test;
            test.title = trimmed(content.substr(1));
            test.line = line;
            if (test.title.empty()) return refuse("a test needs a title after \"*\"");
            out->tests.push_back(test);
            continue;
        }
        if (out->tests.empty()) return refuse("this line comes before the first test (\"* title\")");
        walkthrough_test& test = out->tests.back();
        if (content[0] == '>') {
            walkthrough_step step;
            step.input = trimmed(content.substr(1));
            step.line = line;
            if (step.input.size() > WALKTHROUGH_LINE_MAX)
                return refuse("a typed line holds at most " + std::to_string(WALKTHROUGH_LINE_MAX) +
                              " characters");
            const std::string& in = step.input;
            if (in.size() > 2 && in.front() == '{' && in.back() == '}' &&
                key_named(in.substr(1, in.size() - 2).c_str()) < 0)
                return refuse("unknown key " + in);
            test.steps.push_back(step);
            continue;
        }
        if (is_seed_line(content)) {
            uint32_t seed;
            if (!read_seed(content, &seed)) return refuse("\"seed\" wants a number from 0 to 4294967295");
            if (!test.steps.empty()) return refuse("\"seed\" belongs before the test's first command");
            test.seed = seed;
            continue;
        }
        walkthrough_check check;
        std::string error;
        if (!read_check(content, line, &check, &error)) return refuse(error);
        (test.steps.empty() ? test.opening : test.steps.back().checks).push_back(check);
    }
    // A file that holds no test was not meant to pass: it is some other file.
    if (out->tests.empty())
        return record_failure("%s: the file holds no test (a test begins with a line \"* title\")",
                              out->name.c_str());
    return 0;
}

int read_walkthrough(const char* path, walkthrough_file* out) {
    out->name = path;
    // Only an ordinary file: a pipe nobody writes to would hold the run for ever.
    int fd = open_regular_file(path);
    if (fd < 0)
        return record_failure("cannot read the test file %s: %s", path,
                              errno == EINVAL ? "it is not an ordinary file" : std::strerror(errno));
    struct stat info = {};
    if (fstat(fd, &info) != 0 || info.st_size > off_t(FILE_LIMIT)) {
        close(fd);
        return record_failure("cannot read the test file %s: it is larger than %ld MB", path, FILE_LIMIT >> 20);
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            close(fd);
            return record_failure("cannot read the test file %s: %s", path, std::strerror(error));
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        if (text.size() > size_t(FILE_LIMIT)) {  // it grew while it was read
            close(fd);
            return record_failure("cannot read the test file %s: it is larger than %ld MB", path,
                                  FILE_LIMIT >> 20);
        }
    }
    close(fd);
    return parse_walkthrough(text, out);
}
