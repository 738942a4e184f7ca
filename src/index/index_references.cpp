// SPDX-License-Identifier: GPL-2.0-or-later
// The cross references of the game index, both ways: under every entry the
// rules that test or change it, and under every rule what it names.
#include <algorithm>

#include "../compiler/compiler.h"
#include "index_page.h"

namespace {

// What an action line does to a thing of this kind, in words.
const char* used_as(index_entity kind) {
    switch (kind) {
    case ENTITY_MESSAGE:
    case ENTITY_SYSMSG:
    case ENTITY_SHOW: return "shown by";
    case ENTITY_VERB:
    case ENTITY_NOUN: return "used by";
    default: return "changed by";
    }
}

std::string rule_link(const index_rule& rule) {
    return "<a href=\"#" + rule_anchor(rule) + "\">" + rule_label(rule) + "</a>";
}

// The entity a mention names, linked to its entry: "object 7" with its name.
std::string mention_link(const rule_mention& mention) {
    if (mention.kind == ENTITY_LOCATION) return location_link(mention.number);
    if (mention.kind == ENTITY_OBJECT) return object_link(mention.number);
    std::string label = entity_label(mention.kind, mention.number);
    if (mention.kind == ENTITY_VARIABLE && entity_exists(ENTITY_VARIABLE, mention.number))
        label = "variable " + html_escape(utf8_from_cp437(field_text(db.variables[size_t(mention.number)].name, 8).c_str(), LAYOUT_AS_SYMBOLS));
    if (mention.kind == ENTITY_VERB || mention.kind == ENTITY_NOUN) {
        const std::vector<std::string>& words = words_of_number(mention.kind, mention.number);
        if (!words.empty()) label += " (" + words.front() + ")";
    }
    return entity_link(mention.kind, mention.number, label);
}

std::string names_line(const char* how, const std::vector<std::string>& links) {
    if (links.empty()) return "";
    std::string html = "<div><span class=\"how\">" + std::string(how) + "</span> ";
    for (size_t i = 0; i < links.size(); ++i) html += (i ? ", " : "") + links[i];
    return html + "</div>";
}

// Orders mentions and rule numbers by rule, as the mentions lie.
struct by_rule {
    bool operator()(const rule_mention& mention, int rule) const { return mention.rule < rule; }
    bool operator()(int rule, const rule_mention& mention) const { return rule < mention.rule; }
};

// One rule: its source lines, lines that would not compile back to their
// record marked, and what it tests and changes.
std::string rule_article(const game_rules& rules, int index) {
    const index_rule& rule = rules.rules[size_t(index)];
    std::string html = "<article class=\"rule\" id=\"" + rule_anchor(rule) + "\">\n<h4>" + rule_label(rule) +
                       rule_place(rule.table, rule.first) + "</h4>\n<pre>";
    for (size_t i = 0; i < rule.lines.size(); ++i) {
        std::string line = html_escape(rule.lines[i]);
        html += rule.inexact[i] ? "<span class=\"inexact\" title=\"compiles to another record\">" + line + "</span>\n"
                                : line + "\n";
    }
    html += "</pre>\n";
    std::vector<std::string> tested, changed;
    auto [first, last] = std::equal_range(rules.mentions.begin(), rules.mentions.end(), index, by_rule{});
    for (auto mention = first; mention != last; ++mention)
        (mention->tests ? tested : changed).push_back(mention_link(*mention));
    std::string names = names_line("tests", tested) + names_line("uses", changed);
    if (!names.empty()) html += "<div class=\"names\">" + names + "</div>\n";
    return html + "</article>\n";
}

std::string rules_of_table(const game_rules& rules, int table, const char* title) {
    std::string html = "<h3>" + std::string(title) + "</h3>\n";
    std::string articles;
    for (size_t i = 0; i < rules.rules.size(); ++i)
        if (rules.rules[i].table == table) articles += rule_article(rules, int(i));
    if (articles.empty()) return html + "<p class=\"none\">None.</p>\n";
    return html + "<div class=\"rules\">\n" + articles + "</div>\n";
}

}  // namespace

std::string rule_references(const game_rules& rules, index_entity kind, int number) {
    auto found = rules.by_entity.find({int(kind), number});
    if (found == rules.by_entity.end()) return "";
    std::vector<std::string> tested, changed;
    for (const rule_mention& mention : found->second)
        (mention.tests ? tested : changed).push_back(rule_link(rules.rules[size_t(mention.rule)]));
    return names_line("tested by", tested) + names_line(used_as(kind), changed);
}

std::string rules_section(const index_page_input& input) {
    return "<section id=\"rules\">\n<h2>Rules</h2>\n"
           "<p class=\"note\">E: the events, run at the start and before every command; A: the actions, run "
           "against every command. Each rule starts at an if or while line of the outermost level.</p>\n" +
           rules_of_table(*input.rules, EVENTS_TABLE, "Events") + rules_of_table(*input.rules, ACTIONS_TABLE, "Actions") +
           "</section>\n";
}
