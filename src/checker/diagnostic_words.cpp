// The compiler's numbered diagnostics again, each said in words with what
// the line should look like, and the lines the reader had to cut.
#include <cstring>
#include <filesystem>
#include <system_error>

#include "check_context.h"
#include "compiler/compiler.h"

namespace {

// The [System] keys without their "=", for suggestions.
std::vector<std::string> setting_keys() {
    std::vector<std::string> keys;
    for (int i = 0; const char* key = system_setting_key(i); ++i) keys.push_back(std::string(key, std::strlen(key) - 1));
    return keys;
}

bool starts_with_nocase(const std::string& text, const char* key) {
    return compare_nocase_n(text.c_str(), key, int(std::strlen(key))) == 0;
}

std::string numbered(int code) {
    return code < 0 ? format("(error %d)", -code) : format("(warning %d)", code);
}

std::string system_problem(const std::string& text) {
    if (starts_with_nocase(text, "StartLocation="))
        return "StartLocation needs a location number other than 0, as in \"StartLocation=1\"; it keeps its value";
    if (starts_with_nocase(text, "MaxItems="))
        return "MaxItems needs a number other than 0, as in \"MaxItems=5\"; it keeps its value";
    if (starts_with_nocase(text, "Boolean="))
        return "Boolean needs two letters, the yes key then the no key, as in \"Boolean=yn\"";
    if (starts_with_nocase(text, "ShowExits="))
        return "ShowExits takes 1 or y (list the exits) or 0 or n (do not), in lower case";
    if (starts_with_nocase(text, "BgColor=") || starts_with_nocase(text, "FgColor="))
        return text.substr(0, 7) + " takes a colour number from 0 to 15";
    std::string key = text.substr(0, text.find('='));
    std::string hint = did_you_mean(key, setting_keys());
    if (text.find('=') == std::string::npos)
        return "a [System] line is a setting, as in \"StartLocation=1\"; this one has no \"=\"" + hint;
    return "unknown setting " + in_quotes(key) + hint;
}

// A line of a section whose lines all begin "#", the number and ",".
std::string numbered_line_problem(const checked_line& line, const char* what, int low, int high,
                                  const char* example) {
    if (line.text[0] != '#')
        return format("%s lines begin with \"#\", the number and a comma, as in \"%s\"", what, example);
    return format("%s number %d is outside %d..%d", what, read_atoi(line.text.c_str() + 1), low, high);
}

// A line of a section of records with text lines after each definition.
std::string record_line_problem(const checked_line& line, const char* what, int low, int high) {
    if (line.text[0] != '#')
        return format("a text line with no %s defined before it (a refused definition does not count)", what);
    return format("%s number %d is outside %d..%d", what, read_atoi(line.text.c_str() + 1), low, high);
}

std::string missing_field(source_section section) {
    switch (section) {
    case SECTION_SHOWS: return "a show needs a picture file after its number, as in \"#1,title.png\"";
    case SECTION_LOCATIONS:
        return "a location needs a name, a picture (which may be empty) and flags, as in \"#3,Library,,0\"";
    case SECTION_OBJECTS:
        return "an object needs a name, a location and flags, as in \"#4,a key,3,1\" (then optionally a noun)";
    case SECTION_VERBS: return "a verb line needs at least one word after the number, as in \"#14,get,take\"";
    case SECTION_NOUNS: return "a noun line needs at least one word after the number, as in \"#1,lamp\"";
    case SECTION_EVENTS:
    case SECTION_ACTIONS: return "a rule line with nothing after its first word";
    default: return "a field is missing";
    }
}

std::string warning_1(const checked_line& line) {
    switch (line.section) {
    case SECTION_NONE: return "a line before the first section header, such as [System]; it is not read";
    case SECTION_SYSTEM: return system_problem(line.text);
    case SECTION_SYSMSG: return numbered_line_problem(line, "system message", 1, SYSMSG_SLOTS - 1, "#10,OK.");
    case SECTION_DIRECTIONS: return numbered_line_problem(line, "direction", 1, DIRECTION_COUNT, "#1,north");
    case SECTION_SHOWS: return record_line_problem(line, "show", 1, HIGHEST_SHOW_LIMIT);
    case SECTION_LOCATIONS: return record_line_problem(line, "location", 0, HIGHEST_LOCATION_LIMIT);
    case SECTION_OBJECTS: return record_line_problem(line, "object", 1, HIGHEST_OBJECT_LIMIT);
    case SECTION_MESSAGES: return numbered_line_problem(line, "message", 1, HIGHEST_MESSAGE_LIMIT, "#1,Hello.");
    case SECTION_VERBS: return numbered_line_problem(line, "verb", 1, HIGHEST_WORD_NUMBER, "#14,get,take");
    case SECTION_NOUNS: return numbered_line_problem(line, "noun", 1, HIGHEST_WORD_NUMBER, "#1,lamp");
    default: return "the line is refused";
    }
}

// The folder part of a file name, with its "/".
std::string folder_of(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool is_file(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(name, ignored);
}

std::string include_problem(const checked_line& line) {
    std::string name = line.text.substr(1);
    if (line.code == ERROR_NO_INCLUDE) {
        if (is_file(name) || (name[0] != '/' && is_file(folder_of(line.file) + name)))
            return format("the include file %s cannot be read: include files nest more than %d deep or more "
                          "than %d are opened (does a file include itself?)",
                          in_quotes(name).c_str(), MAX_INCLUDE_DEPTH, MAX_INCLUDE_FILES);
        return "the include file " + in_quotes(name) + " cannot be opened (looked in the working folder" +
               (folder_of(line.file).empty() ? std::string(")") : " and in " + folder_of(line.file) + ")");
    }
    if (line.code < 0) return "the include file " + in_quotes(name) + " has errors (reported above)";
    return "the include file " + in_quotes(name) + " has warnings (reported above)";
}

std::vector<std::string> section_names() {
    std::vector<std::string> names;
    for (const section_header& h : SECTION_HEADERS) names.push_back(h.text);
    return names;
}

std::string explanation(const checked_line& line) {
    if (line.kind == LINE_INCLUDE) return include_problem(line);
    if (line.kind == LINE_BAD_HEADER) {
        size_t close = line.text.find(']');
        std::string header = close == std::string::npos ? line.text : line.text.substr(0, close + 1);
        return in_quotes(header) + " is not a section header" + did_you_mean(header, section_names()) +
               "; the lines after it go on in the section before";
    }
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

}  // namespace

void explain_diagnostics(check_context& c) {
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const checked_line& line = c.lines[i];
        if (line.cut)
            warn(c, int(i), format("the line is longer than %d characters; the rest is read as line %d",
                                   SOURCE_LINE_PIECE, line.number + 1));
        if (line.code == 0) continue;
        report(c, int(i), line.code < 0 ? "error" : "warning", explanation(line) + " " + numbered(line.code));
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
