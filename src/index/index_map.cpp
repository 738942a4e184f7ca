// SPDX-License-Identifier: GPL-2.0-or-later
// The map of the game index: the locations and their exits as a Graphviz
// graph, drawn by dot into SVG that the page holds inline.
#include <map>
#include <set>
#include <utility>

#include "index_page.h"

namespace {

// dot's work grows steeply with the arrows as well as the boxes: a map of 30
// places with 10 exits each takes its full layout over a minute, one of 250
// places with 4 exits the cut-short layout half a minute. A map within the
// first limits gets the full layout, one within the second the cut-short
// one, and a larger map is left out before dot is started.
constexpr size_t FULL_LAYOUT_BOXES = 60;
constexpr size_t FULL_LAYOUT_ARROWS = 100;
constexpr size_t MAP_BOX_LIMIT = 1000;
constexpr size_t MAP_ARROW_LIMIT = 800;
// And whatever dot meets, it is stopped after this long or this much memory.
constexpr filter_limits DOT_LIMITS = {15, size_t(64) << 20, size_t(1) << 30};

// A DOT string: quoted, with " and \ escaped. An & is written as the entity
// &amp;, so that dot never reads a game's text as an entity of its own.
std::string dot_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '&') out += "&amp;";
        else out += c;
    }
    return out + "\"";
}

// A tooltip as a DOT string. dot runs its escapes (\N the node's name, \G
// the graph's) on tooltips twice over, so each backslash of the text is
// written as four to reach the page as one.
std::string dot_tooltip(const std::string& text) {
    std::string doubled;
    for (char c : text) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return dot_string(doubled);
}

std::string node_id(int location) { return dot_string("L" + std::to_string(location)); }

std::string direction_label(int direction) {
    const char* name = direction_name(direction);
    return name && *name ? utf8_from_cp437(name, LAYOUT_AS_SYMBOLS) : "direction " + std::to_string(direction);
}

bool named_location(int n) { return n >= 0 && size_t(n) < db.locations.size() && db.locations[size_t(n)].name; }

// A location of the game, linked to its entry.
std::string location_node(int n) {
    const location_record& location = db.locations[size_t(n)];
    std::string name = utf8_from_cp437(pool_text(location.name), LAYOUT_AS_SYMBOLS);
    std::string attributes = "label=" + dot_string(std::to_string(n) + ". " + name) + ", URL=" +
                             dot_string("#" + entity_anchor(ENTITY_LOCATION, n)) + ", tooltip=" +
                             dot_tooltip(name);
    if (location.flags & LOC_DARK) attributes += ", fillcolor=\"#c9c9d4\"";
    if (n == db.StartLocation) attributes += ", penwidth=2.5, peripheries=2";
    return "  " + node_id(n) + " [" + attributes + "];\n";
}

// A number an exit leads to that is no location of the game.
std::string missing_node(int n) {
    return "  " + node_id(n) + " [label=" + dot_string(std::to_string(n) + "?") +
           ", style=\"dashed\", color=\"#b03030\", fontcolor=\"#b03030\", tooltip=" +
           dot_string("location " + std::to_string(n) + " is not defined") + "];\n";
}

// Where a rule that tests no location moves the player from.
constexpr int ANYWHERE = -1;

std::string anywhere_node() {
    return "  " + node_id(ANYWHERE) + " [label=\"anywhere\", shape=ellipse, style=\"dashed\", " +
           "tooltip=\"rules that test no location\"];\n";
}

// The first word of a verb number, as the player types it.
std::string verb_word(int verb) {
    for (const vocabulary_entry& entry : db.verbs)
        if (entry.number == verb) return utf8_from_cp437(field_text(entry.word, 8).c_str(), LAYOUT_AS_SYMBOLS);
    return "verb " + std::to_string(verb);
}

// "xyzzy (A4)": the verb the rule tests, and the rule.
std::string move_label(const game_rules& rules, const game_rules::rule_move& move) {
    std::string rule = rule_label(rules.rules[size_t(move.rule)]);
    return move.verb ? verb_word(move.verb) + " (" + rule + ")" : rule;
}

}  // namespace

map_graph map_dot(const game_rules& rules) {
    // Exits between the same two locations share one edge, their directions listed.
    std::map<std::pair<int, int>, std::string> exits;
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> opened;  // label, rule anchor
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> moved;  // label, rule anchor
    std::set<int> nodes;
    // Location 0 stands in for the darkness; nobody walks out of it.
    for (size_t n = 1; n < db.locations.size(); ++n) {
        if (!db.locations[n].name) continue;
        nodes.insert(int(n));
        for (int k = 1; k <= DIRECTION_COUNT; ++k) {
            int to = db.locations[n].exits[k - 1];
            if (to == 0) continue;
            std::string& label = exits[{int(n), to}];
            label += (label.empty() ? "" : ", ") + direction_label(k);
            nodes.insert(to);
        }
    }
    for (const game_rules::opened_exit& exit : rules.opened_exits) {
        if (!named_location(exit.from)) continue;
        auto& edge = opened[{exit.from, exit.to}];
        std::string label = direction_label(exit.direction) + " (" + rule_label(rules.rules[size_t(exit.rule)]) + ")";
        edge.first += (edge.first.empty() ? "" : ", ") + label;
        if (edge.second.empty()) edge.second = "#" + rule_anchor(rules.rules[size_t(exit.rule)]);
        nodes.insert(exit.from);
        nodes.insert(exit.to);
    }
    for (const game_rules::rule_move& move : rules.moves) {
        if (move.from != ANYWHERE && !named_location(move.from)) continue;
        auto& edge = moved[{move.from, move.to}];
        edge.first += (edge.first.empty() ? "" : ", ") + move_label(rules, move);
        if (edge.second.empty()) edge.second = "#" + rule_anchor(rules.rules[size_t(move.rule)]);
        nodes.insert(move.from);
        nodes.insert(move.to);
    }

    std::string dot = "digraph map {\n"
                      "  graph [bgcolor=\"transparent\", nodesep=0.45, ranksep=0.55, fontname=\"DejaVu Sans\"];\n"
                      "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#fbf3df\", color=\"#7a6a48\", "
                      "fontname=\"DejaVu Sans\", fontsize=11, margin=\"0.15,0.06\"];\n"
                      "  edge [color=\"#5b5b5b\", fontname=\"DejaVu Sans\", fontsize=9, fontcolor=\"#3b5b8c\", "
                      "arrowsize=0.7];\n";
    for (int n : nodes) dot += n == ANYWHERE ? anywhere_node() : named_location(n) ? location_node(n) : missing_node(n);
    for (const auto& [ends, label] : exits)
        dot += "  " + node_id(ends.first) + " -> " + node_id(ends.second) + " [label=" + dot_string(label) + "];\n";
    for (const auto& [ends, edge] : opened)
        dot += "  " + node_id(ends.first) + " -> " + node_id(ends.second) + " [style=dashed, color=\"#8c5b3b\", label=" +
               dot_string(edge.first) + ", URL=" + dot_string(edge.second) + ", tooltip=" +
               dot_string("opened by a rule") + "];\n";
    for (const auto& [ends, edge] : moved)
        dot += "  " + node_id(ends.first) + " -> " + node_id(ends.second) + " [style=dashed, color=\"#3b7a4c\", " +
               "fontcolor=\"#3b7a4c\", label=" + dot_string(edge.first) + ", URL=" + dot_string(edge.second) +
               ", tooltip=" + dot_string("a rule moves the player") + "];\n";
    return {dot + "}\n", nodes.size(), exits.size() + opened.size() + moved.size()};
}

std::string map_svg(const map_graph& graph, std::string* why) {
    if (graph.boxes > MAP_BOX_LIMIT || graph.arrows > MAP_ARROW_LIMIT) {
        *why = "The map is left out: with " + std::to_string(graph.boxes) + " places and " +
               std::to_string(graph.arrows) + " arrows it is larger than dot lays out in reasonable time (at most " +
               std::to_string(MAP_BOX_LIMIT) + " places and " + std::to_string(MAP_ARROW_LIMIT) +
               " arrows). The tables list every exit.";
        return "";
    }
    std::vector<std::string> arguments = {"-Tsvg"};
    if (graph.boxes > FULL_LAYOUT_BOXES || graph.arrows > FULL_LAYOUT_ARROWS)
        arguments.insert(arguments.end(), {"-Gmclimit=0.01", "-Gnslimit=0.1", "-Gnslimit1=0.1", "-Gremincross=false",
                                           "-Gsplines=line"});
    std::string svg, error;
    int status = run_filter("dot", arguments, graph.dot, &svg, &error, DOT_LIMITS);
    if (status == -1) {
        *why = "The map needs Graphviz's dot program, which was not found (" + error +
               "): install the graphviz package and write the index again.";
        return "";
    }
    size_t start = svg.find("<svg");
    size_t end = svg.rfind("</svg>");
    if (status != 0 || start == std::string::npos || end == std::string::npos || end < start) {
        std::string first_line = error.substr(0, error.find('\n'));
        *why = "Graphviz's dot could not draw the map" + (first_line.empty() ? "." : ": " + first_line);
        return "";
    }
    return svg.substr(start, end + 6 - start);
}
