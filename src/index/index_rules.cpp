// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of the game index: both rule tables cut into rules, written back
// as source lines, and what each rule tests or changes.
#include <set>
#include <tuple>

#include "../compiler/compiler.h"
#include "index_page.h"

namespace {

// The entry an argument names, by what the keyword says it means; false for
// plain numbers, directions and 0 (which names nothing, or the player's
// location, or a closed exit).
bool entity_of_argument(arg_meaning meaning, int value, index_entity* kind) {
    if (value == 0) return false;
    switch (meaning) {
    case MEANS_OBJECT: *kind = ENTITY_OBJECT; return true;
    case MEANS_LOCATION:
    case MEANS_PLACE: *kind = ENTITY_LOCATION; return true;
    case MEANS_POSITION:
    case MEANS_PLACE_OR_OWNED: *kind = ENTITY_LOCATION; return value > 0;
    case MEANS_VARIABLE: *kind = ENTITY_VARIABLE; return true;
    case MEANS_VERB: *kind = ENTITY_VERB; return true;
    case MEANS_NOUN: *kind = ENTITY_NOUN; return true;
    case MEANS_MESSAGE: *kind = ENTITY_MESSAGE; return true;
    case MEANS_SYSMSG: *kind = ENTITY_SYSMSG; return true;
    case MEANS_SHOW: *kind = ENTITY_SHOW; return true;
    default: return false;
    }
}

// What the conditions of a rule read so far say about where and when its
// actions run: the location of its last "at", the verb of its last "verb".
struct rule_tests {
    int at = -1;
    int verb = 0;
};

// What one record names, added to the rule's mentions. A negated action does
// nothing when it runs, so it changes nothing either.
void mention_record(const rule_view& record, int rule, rule_tests* tested, game_rules* out) {
    keyword_table table = keywords_of_kind(record.line_kind);
    bool tests = is_condition_kind(record.line_kind);
    int at_location = -1;  // the location an "at" names for the next slot; -1 the player's
    for (int slot = 0; slot < record.count; ++slot) {
        int code = record.opcodes[slot];
        if (code == OPCODE_UNUSED) break;
        bool negated = code < 0;
        const rule_keyword* keyword = keyword_of_code(table, negated ? -code : code);
        int a1 = record.arg1[slot], a2 = record.arg2[slot];
        int at = at_location;
        at_location = -1;
        if (!keyword || (negated && !tests)) continue;
        index_entity kind;
        if (entity_of_argument(keyword->first_means, a1, &kind)) out->mentions.push_back({rule, kind, a1, tests});
        if (entity_of_argument(keyword->second_means, a2, &kind)) out->mentions.push_back({rule, kind, a2, tests});
        if (tests) {
            if (negated) continue;
            if (keyword->code == COND_AT) tested->at = a1;
            // An object that cannot be taken is here only where it lies (a
            // door, a gate): the rule runs there, unless it says "at".
            if (keyword->code == COND_HERE && tested->at < 0 && a1 >= 1 && a1 <= highest_object()) {
                const object_record& object = db.objects[size_t(a1)];
                if (!(object.flags & OBJ_TAKEABLE) && object.initial_location >= 1) tested->at = object.initial_location;
            }
            if (keyword->code == COND_VERB) tested->verb = a1;
            continue;
        }
        if (keyword->code == ACT_GO && a1 != 0) out->moves.push_back({tested->at, a1, tested->verb, rule});
        if (keyword->code == ACT_AT) at_location = a1;
        // An exit without an "at" before it is the player's location's: the
        // one the rule tests, when it tests one.
        int from = at >= 0 ? at : tested->at;
        if (keyword->code == ACT_EXIT && from >= 0 && a1 >= 1 && a1 <= DIRECTION_COUNT && a2 != 0)
            out->opened_exits.push_back({from, a1, a2, rule});
    }
}

// Each (kind, number, tests) once per rule, in the order first named.
void drop_repeated_mentions(std::vector<rule_mention>* mentions, size_t from) {
    std::set<std::tuple<int, int, bool>> seen;
    size_t kept = from;
    for (size_t i = from; i < mentions->size(); ++i) {
        const rule_mention& m = (*mentions)[i];
        if (seen.insert({int(m.kind), m.number, m.tests}).second) (*mentions)[kept++] = m;
    }
    mentions->resize(kept);
}

// Cuts one table into rules, each record written back as its source line
// indented by its block depth.
void collect_table(int which, game_rules* out) {
    const rule_table& table = which == EVENTS_TABLE ? db.events : db.actions;
    std::vector<rule_source_line> lines = rule_source(which);
    int number = 0;
    size_t rule_mentions_start = out->mentions.size();
    rule_tests tested;
    for (size_t i = 0; i < table.size(); ++i) {
        const rule_view& record = table[i];
        const rule_source_line& line = lines[i];
        bool starts_rule = record.line_kind == KIND_IF || record.line_kind == KIND_WHILE;
        if (number == 0 || (line.depth == 0 && starts_rule && !out->rules.back().lines.empty())) {
            drop_repeated_mentions(&out->mentions, rule_mentions_start);
            rule_mentions_start = out->mentions.size();
            out->rules.push_back({which, ++number, i, {}, {}});
            tested = rule_tests();
        }
        out->rules.back().lines.push_back(std::string(size_t(2 * line.depth), ' ') + line.text);
        out->rules.back().inexact.push_back(!line.exact);
        mention_record(record, int(out->rules.size() - 1), &tested, out);
    }
    drop_repeated_mentions(&out->mentions, rule_mentions_start);
}

}  // namespace

game_rules collect_rules() {
    game_rules out;
    collect_table(EVENTS_TABLE, &out);
    collect_table(ACTIONS_TABLE, &out);
    for (const rule_mention& mention : out.mentions)
        out.by_entity[{int(mention.kind), mention.number}].push_back(mention);
    return out;
}

std::string rule_anchor(const index_rule& rule) {
    return (rule.table == EVENTS_TABLE ? "event-" : "action-") + std::to_string(rule.number);
}

std::string rule_label(const index_rule& rule) {
    return (rule.table == EVENTS_TABLE ? "E" : "A") + std::to_string(rule.number);
}
