// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of the game index (quv --index) that its files share: HTML
// text, the rules as source lines with what each of them names, the map and
// the pictures. Only the index's own files include this header.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../database/code_page.h"
#include "../decompiler/decompiler.h"
#include "index.h"

// ---------------------------------------------------------------- HTML text

// A game text (code page 437) as HTML: UTF-8, with & < > " ' escaped and,
// when `breaks`, a backslash as a line break. Null gives "".
std::string html_text(const char* text, bool breaks = false);
// Plain UTF-8 text (a name of ours, a rule line) escaped for HTML.
std::string html_escape(const std::string& text);

// ---------------------------------------------------------------- lookups

// Gathered once from the loaded game by prepare_index_lookups, before any
// piece of the page is made; the pieces read them through index_lookup().
struct index_lookups {
    std::vector<std::vector<std::string>> verb_words, noun_words;  // by number: escaped words, in definition order
    std::vector<std::vector<int>> objects_at;       // by location: the objects that start there
    std::vector<std::vector<int>> objects_by_noun;  // by noun number
};
void prepare_index_lookups();
const index_lookups& index_lookup();

// ---------------------------------------------------------------- what rules name

// The things a rule can name, each with a section of its own in the index.
enum index_entity {
    ENTITY_LOCATION,
    ENTITY_OBJECT,
    ENTITY_VARIABLE,
    ENTITY_MESSAGE,
    ENTITY_SYSMSG,
    ENTITY_SHOW,
    ENTITY_VERB,
    ENTITY_NOUN,
};

// The anchor of an entity's entry ("object-7") and its short name ("object 7").
std::string entity_anchor(index_entity kind, int number);
std::string entity_label(index_entity kind, int number);
// Whether the index has an entry for it (an object 99 in a game of 9 has none).
bool entity_exists(index_entity kind, int number);
// `html` linked to the entity's entry, or marked as not defined.
std::string entity_link(index_entity kind, int number, const std::string& html);
// "12. Great Hall" linked to the location's (the object's) entry.
std::string location_link(int number);
std::string object_link(int number);
// The escaped words of a verb or noun number (kind ENTITY_VERB or ENTITY_NOUN).
const std::vector<std::string>& words_of_number(index_entity kind, int number);

// Where the source defines an entity or a rule: taken once, before any piece
// of the page is made; null for a game read from its compiled file, which
// has no lines to point at.
void prepare_index_places(const source_places* places);
// " castle.adv:31", linked to the file, for the line that defines the
// entity (the first of a verb's or noun's lines); "" when none is known.
std::string entity_place(index_entity kind, int number);
// The same for the first line of a rule (table EVENTS_TABLE or
// ACTIONS_TABLE, its first record).
std::string rule_place(int table, size_t first_record);

// One rule: an if or while line at the outermost level with everything up to
// the next one, written back as source lines.
struct index_rule {
    int table;      // EVENTS_TABLE or ACTIONS_TABLE
    int number;     // 1.. within its table
    size_t first;   // its first record in the table
    std::vector<std::string> lines;  // indented source lines, one per record
    std::vector<bool> inexact;       // lines that do not compile back to their record
};

// One thing a rule names: tested (in a condition line) or used by an action.
struct rule_mention {
    int rule;  // index into game_rules::rules
    index_entity kind;
    int number;
    bool tests;
};

struct game_rules {
    std::vector<index_rule> rules;  // the events' rules, then the actions'
    std::vector<rule_mention> mentions;  // in rule order, each (kind, number, tests) once per rule
    std::map<std::pair<int, int>, std::vector<rule_mention>> by_entity;  // (kind, number) -> mentions
    // Exits the rules open: "at L exit D M" in one line, L -> M in direction D.
    struct opened_exit {
        int from, direction, to, rule;
    };
    std::vector<opened_exit> opened_exits;
    // Moves the rules make: "go M" in a rule, from the location its "at L"
    // tests (-1 when it tests none: from anywhere), with the verb it tests
    // (0 none).
    struct rule_move {
        int from, to, verb, rule;
    };
    std::vector<rule_move> moves;
};

// Splits both rule tables into rules, writes them back as source lines and
// collects what every rule names. Leaves the database as it was.
game_rules collect_rules();
// The anchor and the short name of a rule ("action-4", "A4").
std::string rule_anchor(const index_rule& rule);
std::string rule_label(const index_rule& rule);

// ---------------------------------------------------------------- the map

// The locations and their exits as a Graphviz graph, each location linked to
// its entry.
struct map_graph {
    std::string dot;
    size_t boxes = 0;   // nodes: the locations and the numbers exits lead to
    size_t arrows = 0;  // edges: exits between two places, directions merged
};
map_graph map_dot(const game_rules& rules);
// What a filter may spend: it is stopped when it runs longer or writes
// more, and its address space is bounded (0: not bounded).
struct filter_limits {
    int seconds = 60;
    size_t output_bytes = size_t(64) << 20;
    size_t memory_bytes = 0;
};
// Runs `program` (looked up on PATH) with `arguments`, the input on its
// standard input, and collects its standard output. 0 ran and exited 0;
// -1 could not be started (not installed); -2 failed, ran too long or wrote
// too much (*error says how).
int run_filter(const char* program, const std::vector<std::string>& arguments, const std::string& input,
               std::string* output, std::string* error, const filter_limits& limits = {});
// The map as inline SVG through dot, or "" with *why saying why it is not
// there. The boxes and arrows decide: a small map gets dot's full layout, a
// larger one a layout with its searches cut short, and one beyond what dot
// lays out in seconds is left out without running dot at all. dot itself
// runs under a time and a memory bound.
std::string map_svg(const map_graph& graph, std::string* why);

// ---------------------------------------------------------------- pictures

// What became of one picture the game names.
struct index_picture {
    std::string source;  // the path the game opens: ImagePath/NAME, or NAME
    std::string copied;  // its path inside the index folder, "" when not copied
    std::string problem; // why not, in words
    bool scrambled = false;  // scrambled in the game's folder; copied unscrambled
};

// Copies every picture the locations and shows name into `folder`/pictures.
// Keyed by picture text. 0, or -1 with failure_reason() when the folder
// cannot be written.
int copy_index_pictures(const std::string& folder, std::map<std::string, index_picture>* pictures);

// ---------------------------------------------------------------- the page

struct index_page_input {
    const char* origin;  // the file the game was read from
    const game_rules* rules;
    const std::map<std::string, index_picture>* pictures;
    const std::vector<check_problem>* problems;  // what --check found
    std::string map_svg;  // "" when there is no map
    std::string map_missing;  // why, when there is none
};

// The whole page.
std::string index_page(const index_page_input& input);
// The tables of the game's contents, each one section of the page.
std::string locations_section(const index_page_input& input);
std::string objects_section(const index_page_input& input);
std::string vocabulary_section(const index_page_input& input);
std::string variables_section(const index_page_input& input);
std::string texts_section(const index_page_input& input);
std::string rules_section(const index_page_input& input);
// The "tested by / changed by" list of an entity, "" when no rule names it.
std::string rule_references(const game_rules& rules, index_entity kind, int number);
