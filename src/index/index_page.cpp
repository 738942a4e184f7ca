// SPDX-License-Identifier: GPL-2.0-or-later
// The page of the game index: its head with the stylesheet, the contents,
// the map, and the sections in the order an author looks things up.
#include "index_page.h"

#include "../database/language_surface.h"

namespace {

// Kept small and inside the page, so that the folder opens anywhere.
constexpr const char* STYLESHEET = R"css(
:root { --ink: #222; --muted: #6b6b6b; --rule: #d9d4c7; --paper: #fffdf8; --head: #f3eee2; --link: #2a5d9f; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.45 "DejaVu Sans", "Segoe UI", sans-serif; color: var(--ink); background: var(--paper); }
header { padding: 18px 28px 10px; border-bottom: 1px solid var(--rule); background: var(--head); }
header h1 { margin: 0 0 4px; font-size: 24px; }
header .origin { color: var(--muted); }
nav { position: sticky; top: 0; z-index: 1; padding: 6px 28px; background: var(--head); border-bottom: 1px solid var(--rule); }
nav a { margin-right: 14px; }
main { padding: 0 28px 40px; }
section { margin-top: 26px; }
h2 { font-size: 19px; border-bottom: 2px solid var(--rule); padding-bottom: 3px; margin-bottom: 10px; }
h3 { font-size: 15px; margin: 16px 0 6px; }
a { color: var(--link); text-decoration: none; }
a:hover { text-decoration: underline; }
table { border-collapse: collapse; width: 100%; margin-bottom: 8px; }
th, td { border: 1px solid var(--rule); padding: 4px 7px; vertical-align: top; text-align: left; }
thead th { background: var(--head); position: sticky; top: 31px; }
tbody tr:nth-child(even) { background: #faf6ec; }
tr:target, article:target { outline: 3px solid #e0a030; }
td.number { width: 3em; text-align: right; color: var(--muted); }
td.name { font-weight: 600; }
td.text { max-width: 34em; white-space: pre-wrap; }
td.refs { font-size: 12px; min-width: 9em; }
td.picture img { display: block; width: 144px; height: 96px; border: 1px solid var(--rule); image-rendering: pixelated; }
.file, .note, .none { color: var(--muted); font-size: 12px; }
.problem, .missing { color: #b03030; font-size: 12px; }
.badge { display: inline-block; padding: 0 6px; border-radius: 8px; background: #3b7a3b; color: #fff; font-size: 11px; }
.direction { color: var(--muted); }
.problems td.where { white-space: nowrap; font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
.problems td.warning { color: #9a6a00; }
.problems td.error { color: #b03030; font-weight: 600; }
.refs .how { color: var(--muted); }
.settings td { white-space: pre-wrap; }
.settings td:first-child { width: 10em; color: var(--muted); }
.settings { width: auto; }
#map .drawing { text-align: center; overflow: auto; border: 1px solid var(--rule); background: #fff; padding: 8px; }
#map svg { max-width: 100%; height: auto; }
.rules { display: grid; grid-template-columns: repeat(auto-fill, minmax(430px, 1fr)); gap: 10px; }
article.rule { border: 1px solid var(--rule); background: #fff; }
article.rule h4 { margin: 0; padding: 3px 8px; background: var(--head); font-size: 13px; }
article.rule pre { margin: 0; padding: 6px 8px; font: 12px/1.4 "DejaVu Sans Mono", monospace; white-space: pre-wrap; }
article.rule pre .inexact { background: #fbe3e3; }
article.rule .names { padding: 4px 8px 6px; border-top: 1px dashed var(--rule); font-size: 12px; }
)css";

// Both parts go into the row as they are, so the value must already be HTML: setting_shown hands
// over links or escaped text, and an unescaped < would break the table.
std::string setting_row(const char* name, const std::string& value) {
    return "<tr><td>" + std::string(name) + "</td><td>" + value + "</td></tr>\n";
}

// A setting's value as the page shows it.
std::string setting_shown(const system_setting& s) {
    // The converter takes a C string, so the single character is wrapped in a string of length one
    // first. Escaping comes after the conversion, as a letter could itself be < or &.
    auto letter = [](char c) { return html_escape(utf8_from_cp437(std::string(1, c).c_str(), LAYOUT_AS_SYMBOLS)); };
    switch (s.kind) {
    // The field's size goes along with its text, so reading is bounded by the field and not only
    // by a terminator.
    case SET_TEXT: return html_text(field_text(s.text(db), size_t(s.size)).c_str());
    // A number that names a location becomes a link to its entry; others stay bare.
    case SET_NONZERO: return s.location ? location_link(*s.number(db)) : std::to_string(*s.number(db));
    case SET_LETTERS: return letter(db.yes_letter) + " / " + letter(db.no_letter);
    // The stored number stays visible beside the word, since every nonzero value counts as on: a 5
    // shows as "5 (on)".
    case SET_SWITCH: return std::to_string(*s.number(db)) + (*s.number(db) ? " (on)" : " (off)");
    case SET_COLOUR: return std::to_string(*s.number(db));
    case SET_CHARSET: return "";
    }
    // A kind without a case above ends here and gets an empty value cell.
    return "";
}

// Every setting the game stores, in the order of the language's table.
std::string settings_section() {
    std::string rows;
    for (const system_setting& s : SYSTEM_SETTINGS) {
        if (s.kind == SET_CHARSET) continue;  // how the source was read, not stored
        std::string key = s.key;
        // The last character of the key is left off for the page, so a key of six characters shows
        // its first five.
        rows += setting_row(key.substr(0, key.size() - 1).c_str(), setting_shown(s));
    }
    return "<section id=\"settings\">\n<h2>Settings</h2>\n<table class=\"settings\">\n<tbody>\n" + rows +
           "</tbody>\n</table>\n</section>\n";
}

// Whether `text` is well-formed UTF-8 (a source written in it names its
// words so in the checker's messages); anything else is the game's code page.
bool is_utf8(const std::string& text) {
    // Each round takes one whole character, its lead byte and what follows it, so i always stands
    // on a lead byte. Empty text passes.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2,
        // 0xF0 gives 3. The 4 is no length but marks a byte that cannot start a character, such as
        // 0x82, a common accented letter in code page 437.
        size_t more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // 0xC0 and 0xC1 could only start an overlong form of an ASCII character. The length test
        // also keeps the loop below inside the text: in 5 bytes, a lead at index 3 that wants 2
        // more gives 3 + 2 >= 5 and is refused.
        if (more == 4 || (more > 0 && (c < 0xC2 || i + more >= text.size()))) return false;
        // Every following byte must have the form 10xxxxxx, which is 2 after the shift by six.
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += more + 1;
    }
    return true;
}

// The choice is made for each string by itself, so a file name and a message in the same row may
// come in different encodings. Escaping is last and covers both ways.
std::string message_html(const std::string& text) {
    return html_escape(is_utf8(text) ? text : utf8_from_cp437(text.c_str(), LAYOUT_AS_SYMBOLS));
}

// The section is written even without problems, so that the link to it in the contents always has
// a target.
std::string problems_section(const index_page_input& input) {
    std::string html = "<section id=\"problems\">\n<h2>Problems</h2>\n";
    if (input.problems->empty()) return html + "<p class=\"none\">quv --check finds no problems.</p>\n</section>\n";
    html += "<p class=\"note\">What quv --check finds, in the order of the lines they are about.</p>\n"
            "<table class=\"problems\">\n<thead><tr><th>Where</th><th>Kind</th><th>Problem</th></tr></thead>\n<tbody>\n";
    for (const check_problem& problem : *input.problems) {
        std::string where = message_html(problem.file);
        // A line of 0 or less means the problem belongs to no single line, and the file name then
        // stands alone.
        if (problem.line > 0) where += ":" + std::to_string(problem.line);
        // The severity is both the cell's class and its text; the stylesheet colours "warning" and
        // "error", and another word would show in the plain colour.
        html += "<tr><td class=\"where\">" + where + "</td><td class=\"" + html_escape(problem.severity) + "\">" +
                html_escape(problem.severity) + "</td><td>" + message_html(problem.text) + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n</section>\n";
}

std::string map_section(const index_page_input& input) {
    std::string html = "<section id=\"map\">\n<h2>Map</h2>\n";
    // An empty drawing is the sign that there is no map. The reason is escaped because it can
    // carry a line of dot's own error output.
    if (input.map_svg.empty()) return html + "<p class=\"problem\">" + html_escape(input.map_missing) + "</p>\n</section>\n";
    // The drawing goes in unescaped, as it is markup. Being inline, its links such as "#..." lead
    // to entries of this same page.
    return html +
           "<p class=\"note\">Each box is a location (double frame: the start, grey: dark); click one for its entry. "
           "Dashed arrows are exits a rule opens.</p>\n<div class=\"drawing\">\n" +
           input.map_svg + "\n</div>\n</section>\n";
}

// Section id and link text, in the order of the sections in index_page. Nothing checks the two
// against each other: when a section is added, renamed or moved, this table has to follow.
const char* const CONTENTS[][2] = {
    {"problems", "Problems"},   {"settings", "Settings"},   {"map", "Map"},           {"locations", "Locations"},
    {"objects", "Objects"},     {"vocabulary", "Vocabulary"}, {"variables", "Variables"},
    {"messages", "Messages"},   {"shows", "Shows"},       {"system-messages", "System messages"},
    {"rules", "Rules"},
};

// A game with an empty title goes by the file it was read from. The result is not yet escaped;
// index_page does that once for both places it uses it.
std::string title_of_game(const char* origin) {
    std::string title = field_text(db.Title, sizeof db.Title);
    return title.empty() ? utf8_from_cp437(origin, LAYOUT_AS_SYMBOLS) : utf8_from_cp437(title.c_str(), LAYOUT_AS_SYMBOLS);
}

std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Slot 0 is passed over in each table and unused slots are not counted: names at 1, 2 and 12 make
// "3 locations", though the highest number is 12. The rules have no gaps, so their size is the
// count.
std::string counts(const game_rules& rules) {
    size_t locations = 0, objects = 0, messages = 0;
    for (size_t n = 1; n < db.locations.size(); ++n) locations += db.locations[n].name != 0;
    for (size_t n = 1; n < db.objects.size(); ++n) objects += db.objects[n].name != 0;
    for (size_t n = 1; n < db.messages.size(); ++n) messages += db.messages[n] != 0;
    return counted(locations, "location", "locations") + ", " + counted(objects, "object", "objects") + ", " +
           counted(messages, "message", "messages") + ", " + counted(rules.rules.size(), "rule", "rules");
}

// Brings its own "; " so that it can follow the counts directly, and leaves nothing behind when
// there are no problems.
std::string problem_count(const index_page_input& input) {
    if (input.problems->empty()) return "";
    return "; <a href=\"#problems\">" + counted(input.problems->size(), "problem", "problems") + "</a>";
}

}  // namespace

// The origin, rules and problems are used without a null test, so the caller must set them even
// when the game has no rules or problems.
std::string index_page(const index_page_input& input) {
    std::string title = html_escape(title_of_game(input.origin));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>" + title + " - game index</title>\n<style>" + STYLESHEET + "</style>\n</head>\n<body>\n";
    html += "<header>\n<h1>" + title + "</h1>\n<div class=\"origin\">Index of <span id=\"origin\">" +
            html_escape(utf8_from_cp437(input.origin, LAYOUT_AS_SYMBOLS)) + "</span>: " + counts(*input.rules) + problem_count(input) + "</div>\n</header>\n<nav>";
    for (const auto& [anchor, name] : CONTENTS) html += "<a href=\"#" + std::string(anchor) + "\">" + name + "</a>";
    html += "</nav>\n<main>\n";
    // The page shows the sections in this order, but C++ does not fix the order in which the
    // operands of + are evaluated, so no section may count on another having been made before it.
    html += problems_section(input) + settings_section() + map_section(input) + locations_section(input) + objects_section(input) +
            vocabulary_section(input) + variables_section(input) + texts_section(input) + rules_section(input);
    return html + "</main>\n</body>\n</html>\n";
}
