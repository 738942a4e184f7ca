// SPDX-License-Identifier: GPL-2.0-or-later
// The findings and the small helpers every check uses.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check_context.h"

// Gathers what the checks find and turns it into an ordered list of problems. A finding carries an
// index into c.lines, not a file line number, so ordered_findings can sort by reading order across
// files and look up the file and number last. Index 0 is a real line, which is why the constructor
// fills the fixed arrays with NO_LINE. The naming and lookup helpers read the global db, so they
// need a loaded game.
definition_lines::definition_lines() {
    for (int& line : sysmsgs) line = NO_LINE;
    for (int& line : directions) line = NO_LINE;
    for (int& line : settings) line = NO_LINE;
}

void report(check_context& c, int line, const char* severity, const std::string& text) {
    c.findings.push_back({line, severity, text});
}

std::vector<check_problem> ordered_findings(const check_context& c) {
    std::vector<size_t> order(c.findings.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A finding without a line is placed one past the last index: with 10 lines it sorts as 10,
    // after index 9.
    auto place = [&](size_t i) {
        int line = c.findings[i].line;
        return line == NO_LINE ? int(c.lines.size()) : line;
    };
    // The sort must be stable so that several findings on one line keep the order in which they
    // were reported.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place(a) < place(b); });
    std::vector<check_problem> problems;
    for (size_t i : order) {
        const finding& f = c.findings[i];
        // The size test matters because folded stays empty until explain_diagnostics sizes it.
        if (f.line != NO_LINE && size_t(f.line) < c.folded.size() && c.folded[size_t(f.line)]) continue;
        if (f.line == NO_LINE) {
            problems.push_back({c.game_file, 0, f.severity, f.text});
        } else {
            const checked_line& line = c.lines[size_t(f.line)];
            problems.push_back({line.file, line.number, f.severity, f.text});
        }
    }
    return problems;
}

int print_findings(const check_context& c) {
    std::vector<check_problem> problems = ordered_findings(c);
    for (const check_problem& p : problems) {
        if (p.line == 0)
            std::printf("%s: %s: %s\n", p.file.c_str(), p.severity.c_str(), p.text.c_str());
        else
            std::printf("%s:%d: %s: %s\n", p.file.c_str(), p.line, p.severity.c_str(), p.text.c_str());
    }
    std::fflush(stdout);
    return int(problems.size());
}

std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    std::string text = string_vprintf(pattern, args);
    va_end(args);
    return text;
}

std::string in_quotes(const std::string& word) { return "\"" + word + "\""; }

int line_of_text(const check_context& c, uint32_t offset) {
    // Lines store texts in pool order; the last line that began storing at
    // or before the offset and stored past it holds the byte.
    int found = NO_LINE;
    // The search relies on pool_before never decreasing from one line to the next. It ends with
    // found at the last line whose pool_before is at or below the offset, or NO_LINE if there is
    // none.
    int low = 0, high = int(c.lines.size()) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        if (c.lines[size_t(mid)].pool_before <= offset) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // Walks back over lines that stored nothing. With ranges [10,20) and [20,20), offset 22 starts
    // at the second, passes it as empty, and stops at the first, whose texts end before 22: the
    // result is NO_LINE.
    for (int i = found; i >= 0; --i) {
        const checked_line& line = c.lines[size_t(i)];
        if (line.pool_after > offset && line.pool_before <= offset) return i;
        if (line.pool_after <= offset && line.pool_after > line.pool_before) break;
    }
    return NO_LINE;
}

int line_in(const std::vector<int>& lines, int n) {
    return n >= 0 && size_t(n) < lines.size() ? lines[size_t(n)] : NO_LINE;
}

namespace {

const void* field_of(const system_setting& s) {
    if (s.number) return s.number(db);
    if (s.text) return s.text(db);
    return nullptr;
}

}  // namespace

const system_setting& setting_of_field(const void* field) {
    for (const system_setting& s : SYSTEM_SETTINGS)
        if (field_of(s) == field) return s;
    return SYSTEM_SETTINGS[0];  // every field a check names has its row
}

int setting_line(const check_context& c, const void* field) {
    // The subtraction gives the row number only because setting_of_field returns a reference into
    // SYSTEM_SETTINGS itself, not a copy.
    return c.defined.settings[&setting_of_field(field) - SYSTEM_SETTINGS];
}

bool location_defined(int n) {
    // Location 0 can be defined, while objects start at 1. In both tables a name of 0 marks an
    // unused record.
    return n >= 0 && n <= highest_location() && db.locations[size_t(n)].name != 0;
}

bool object_defined(int n) { return n >= 1 && n <= highest_object() && db.objects[size_t(n)].name != 0; }

std::string location_named(int n) {
    if (!location_defined(n)) return format("location %d", n);
    return format("location %d (%s)", n, pool_text(db.locations[size_t(n)].name));
}

std::string object_named(int n) {
    if (!object_defined(n)) return format("object %d", n);
    return format("object %d (%s)", n, pool_text(db.objects[size_t(n)].name));
}

namespace {

std::vector<std::string> words_of(const std::vector<vocabulary_entry>& table) {
    std::vector<std::string> words;
    for (const vocabulary_entry& entry : table) words.push_back(field_text(entry.word));
    return words;
}

}  // namespace

std::vector<std::string> verb_words() { return words_of(db.verbs); }
std::vector<std::string> noun_words() { return words_of(db.nouns); }

std::vector<std::string> variable_names() {
    std::vector<std::string> names;
    // Slot 0 is skipped, so the name at position i of the result belongs to slot i + 1.
    for (size_t i = 1; i < db.variables.size(); ++i) names.push_back(field_text(db.variables[i].name));
    return names;
}
