// The test file read into tests, steps and checks. Every mistake is reported
// with its line before anything is played.
#include <regex.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "../compiler/compiler.h"
#include "../platform/platform.h"
#include "walkthrough.h"

namespace {

constexpr long FILE_LIMIT = 16L << 20;

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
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

// Counts the pieces regcomp builds for a pattern: a sequence or an
// alternation adds its parts, a repetition multiplies what it repeats ("+"
// by 2, "{n,m}" by the larger bound). Counts stop growing past the limit.
class pattern_size {
public:
    explicit pattern_size(const std::string& pattern) : pattern_(pattern) {}

    // The pieces built beyond the pieces written.
    int64_t repetitions() {
        int64_t built = alternation(0);  // outside a group, ")" is a plain character
        return built - std::min(built, written_);
    }

    // Whether a repetition follows another at once ("a**", "b+?"), which
    // regular expressions leave undefined and regcomp can take minutes on.
    bool stacked() {
        repetitions();
        return stacked_;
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
        if (c == '(') {  // an empty group is still a piece to copy
            int64_t inside = alternation(depth + 1);
            if (at_ < pattern_.size()) ++at_;  // its ")"
            return std::max(inside, int64_t{1});
        }
        if (c == '\\' && at_ < pattern_.size()) {
            ++at_;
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
                stacked_ = true;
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
    bool stacked_ = false;
};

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
        if (check->text.find('\0') != std::string::npos) {
            *error = "the regular expression on this line holds a zero byte";
            return false;
        }
        if (pattern_size(check->text).stacked()) {
            *error = "the regular expression /" + check->text + "/ repeats a repetition (one of * + ? {n,m} at a time)";
            return false;
        }
        if (pattern_size(check->text).repetitions() > REPETITION_LIMIT) {
            *error = "the regular expression /" + check->text + "/ repeats too much (at most " +
                     std::to_string(REPETITION_LIMIT) + " repetitions in all)";
            return false;
        }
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
    bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(marked ? text.substr(3) : text);
    std::string raw;
    int line = 0;
    auto refuse = [&](const std::string& why) {
        return record_failure("%s:%d: %s", out->name.c_str(), line, why.c_str());
    };
    while (std::getline(in, raw)) {
        ++line;
        std::string content = trimmed(raw);
        if (content.empty() || content[0] == '#') continue;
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
    return 0;
}

int read_walkthrough(const char* path, walkthrough_file* out) {
    out->name = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return record_failure("cannot read the test file %s: %s", path, std::strerror(errno));
    std::string text;
    char buffer[8192];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > size_t(FILE_LIMIT))
            return record_failure("cannot read the test file %s: it is larger than %ld MB", path,
                                  FILE_LIMIT >> 20);
    }
    if (in.bad()) return record_failure("cannot read the test file %s: a read error", path);
    return parse_walkthrough(text, out);
}
