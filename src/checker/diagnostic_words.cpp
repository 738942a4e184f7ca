// SPDX-License-Identifier: GPL-2.0-or-later
// The compiler's numbered diagnostics again, each said in words with what
// the line should look like, and the lines the reader had to cut.
#include <cstring>

#include "check_context.h"
#include "compiler/compiler.h"

namespace {

// A setting's key without its "=".
std::string key_name(const system_setting& s) { return std::string(s.key, std::strlen(s.key) - 1); }

// The [System] keys without their "=", for suggestions.
std::vector<std::string> setting_keys() {
    std::vector<std::string> keys;
    for (const system_setting& s : SYSTEM_SETTINGS) keys.push_back(key_name(s));
    return keys;
}

// The sign of a code tells errors from warnings and is not printed: -3 gives "(error 3)", 3 gives
// "(warning 3)".
std::string numbered(int code) {
    return code < 0 ? format("(error %d)", -code) : format("(warning %d)", code);
}

// Why a setting refused its value, "" for a setting that refuses none.
std::string refused_value(const system_setting& s) {
    std::string key = key_name(s);
    switch (s.kind) {
    case SET_NONZERO:
        return format("%s needs %s other than 0, as in %s; it keeps its value", key.c_str(), s.value,
                      in_quotes(s.example).c_str());
    case SET_LETTERS: return format("%s needs %s, as in %s", key.c_str(), s.value, in_quotes(s.example).c_str());
    case SET_SWITCH: return format("%s takes %s, in lower case", key.c_str(), s.value);
    case SET_COLOUR: return format("%s takes %s from %d to %d", key.c_str(), s.value, s.lowest, s.highest);
    default: return "";
    }
}

std::string system_problem(const std::string& text) {
    if (const system_setting* s = setting_of_line(text.c_str())) {
        std::string refused = refused_value(*s);
        if (!refused.empty()) return refused;
    }
    std::string key = text.substr(0, text.find('='));
    std::string hint = did_you_mean(key, setting_keys());
    if (text.find('=') == std::string::npos)
        return "a [System] line is a setting, as in " + in_quotes(setting_of_field(&db.StartLocation).example) +
               "; this one has no \"=\"" + hint;
    return "unknown setting " + in_quotes(key) + hint;
}

// What a definition line with too few fields lacks.
std::string needs_fields(const record_format& f) {
    return format("%s needs %s, as in %s%s", f.subject, f.needs, in_quotes(f.example).c_str(), f.after);
}

// A line of a section whose lines all begin "#", the number and ",". A
// number in range is refused only for want of the comma and the text after it.
std::string numbered_line_problem(const checked_line& line, const record_format& f) {
    if (line.text[0] != '#')
        return format("%s lines begin with \"#\", the number and a comma, as in %s", f.record,
                      in_quotes(f.example).c_str());
    int number = read_atoi(line.text.c_str() + 1);
    if (number >= f.lowest && number <= f.highest) return needs_fields(f);
    return format("%s number %d is outside %d..%d", f.record, number, f.lowest, f.highest);
}

// A line of a section of records with text lines after each definition.
std::string record_line_problem(const checked_line& line, const record_format& f) {
    if (line.text[0] != '#')
        return format("a text line with no %s defined before it (a refused definition does not count)", f.record);
    return format("%s number %d is outside %d..%d", f.record, read_atoi(line.text.c_str() + 1), f.lowest, f.highest);
}

std::string missing_field(source_section section) {
    if (const record_format* f = record_format_of(section)) return needs_fields(*f);
    if (section == SECTION_EVENTS || section == SECTION_ACTIONS) return "a rule line with nothing after its first word";
    return "a field is missing";
}

std::string warning_1(const checked_line& line) {
    switch (line.section) {
    case SECTION_NONE: return "a line before the first section header, such as [System]; it is not read";
    case SECTION_SYSTEM: return system_problem(line.text);
    case SECTION_SYSMSG:
    case SECTION_DIRECTIONS:
    case SECTION_MESSAGES:
    case SECTION_VERBS:
    case SECTION_NOUNS: return numbered_line_problem(line, *record_format_of(line.section));
    case SECTION_SHOWS:
    case SECTION_LOCATIONS:
    case SECTION_OBJECTS: return record_line_problem(line, *record_format_of(line.section));
    default: return "the line is refused";
    }
}

std::string include_problem(const checked_line& line) {
    std::string name = line.text.substr(1);
    if (line.code == ERROR_NO_INCLUDE) {
        if (!find_include_file(name.c_str(), line.file.c_str()).empty())
            return format("the include file %s cannot be read: include files nest more than %d deep or more "
                          "than %d are opened (does a file include itself?)",
                          in_quotes(name).c_str(), MAX_INCLUDE_DEPTH, MAX_INCLUDE_FILES);
        return "the include file " + in_quotes(name) + " cannot be opened (looked in the working folder" +
               (folder_part(line.file).empty() ? std::string(")") : " and in " + folder_part(line.file) + ")");
    }
    if (line.code < 0) return "the include file " + in_quotes(name) + " has errors (reported above)";
    return "the include file " + in_quotes(name) + " has warnings (reported above)";
}

std::vector<std::string> section_names() {
    std::vector<std::string> names;
    for (const section_header& h : SECTION_HEADERS) names.push_back(h.text);
    return names;
}

// The lines of the same file after a header that names no section, up to
// the next header: the indexes of c.lines they have.
std::vector<int> lines_after_header(const check_context& c, int header) {
    std::vector<int> run;
    const std::string& file = c.lines[size_t(header)].file;
    for (size_t i = size_t(header) + 1; i < c.lines.size(); ++i) {
        const checked_line& line = c.lines[i];
        if (line.file != file) continue;  // an included file's lines are in its own sections
        if (line.kind == LINE_HEADER || line.kind == LINE_BAD_HEADER) break;
        if (line.kind != LINE_INCLUDE) run.push_back(int(i));  // an included file opens its own sections
    }
    return run;
}

// Where the lines after a header that names no section went.
std::string read_as(const checked_line& header, size_t count) {
    if (count == 0) return "";
    std::string lines = count == 1 ? "the line after it" : format("the %zu lines after it", count);
    if (header.section == SECTION_NONE) return "; " + lines + " belong to no section and are not read";
    return "; " + lines + (count == 1 ? " is read as " : " are read as ") + header_of(header.section) +
           (count == 1 ? ", so it is not checked further" : ", so they are not checked further");
}

std::string bad_header(check_context& c, int index) {
    const checked_line& line = c.lines[size_t(index)];
    size_t close = line.text.find(']');
    std::string header = close == std::string::npos ? line.text : line.text.substr(0, close + 1);
    std::vector<int> run = lines_after_header(c, index);
    for (int i : run) c.folded[size_t(i)] = true;
    return in_quotes(header) + " is not a section header" + did_you_mean(header, section_names()) +
           read_as(line, run.size());
}

std::string explanation(check_context& c, int index) {
    const checked_line& line = c.lines[size_t(index)];
    if (line.kind == LINE_INCLUDE) return include_problem(line);
    if (line.kind == LINE_BAD_HEADER) return bad_header(c, index);
    if (line.code == ERROR_POOL_FULL) return format("the texts fill the %u-byte string pool; this one is lost", POOL_SIZE);
    if (line.code == ERROR_REFUSED) {
        if (line.section == SECTION_EVENTS || line.section == SECTION_ACTIONS)
            return format("the rule table is full (%d lines)", LIST_TABLE_LIMIT);
        return format("the word table is full (%d words)", LIST_TABLE_LIMIT);
    }
    if (line.code == WARNING_FIELD_MISSING) return missing_field(line.section);
    if (line.code == WARNING_REFUSED) return warning_1(line);
    return "the line is refused";
}

constexpr size_t LONGEST_WORD = 40;  // longer runs without a blank are said as no word

// A text cut between two letters shows the word in two: "thro ws".
std::string cut_word(const check_context& c, size_t index) {
    const checked_line& line = c.lines[index];
    if (index + 1 >= c.lines.size()) return "";
    const checked_line& rest = c.lines[index + 1];
    if (rest.file != line.file || rest.number != line.number + 1 || line.text.empty() || rest.text.empty()) return "";
    // Only a text line goes on where the cut left it, joined with a blank.
    bool texts = rest.section == SECTION_SHOWS || rest.section == SECTION_LOCATIONS ||
                 rest.section == SECTION_OBJECTS || rest.section == SECTION_MESSAGES;
    if (!texts || rest.text[0] == '#' || line.text.back() == ' ' || rest.text.front() == ' ') return "";
    size_t start = line.text.find_last_of(' ');
    std::string head = line.text.substr(start == std::string::npos ? 0 : start + 1);
    std::string tail = rest.text.substr(0, rest.text.find(' '));
    if (head.size() + tail.size() > LONGEST_WORD) return "";  // no word: a run of letters without blanks
    return format(", and the cut falls inside the word %s, which is shown as %s", in_quotes(head + tail).c_str(),
                  in_quotes(head + " " + tail).c_str());
}

}  // namespace

void explain_diagnostics(check_context& c) {
    c.folded.assign(c.lines.size(), false);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const checked_line& line = c.lines[i];
        if (line.cut)
            warn(c, int(i), format("the line is longer than %d characters; the rest is read as line %d%s",
                                   SOURCE_LINE_PIECE, line.number + 1, cut_word(c, i).c_str()));
        if (line.code == 0) continue;
        int code = line.code;
        report(c, int(i), code < 0 ? "error" : "warning", explanation(c, int(i)) + " " + numbered(code));
    }
}

// The sentences explain_diagnostics reports end with numbered(code), in the
// severity the code has; no other finding ends that way.
bool explains_diagnostic(const check_problem& problem, std::string* sentence) {
    const std::string& text = problem.text;
    size_t open = text.rfind(" (");
    if (open == std::string::npos || text.back() != ')') return false;
    std::string word = problem.severity + " ";
    if (text.compare(open + 2, word.size(), word) != 0) return false;
    std::string number = text.substr(open + 2 + word.size(), text.size() - 1 - (open + 2 + word.size()));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    *sentence = text.substr(0, open);
    return true;
}
