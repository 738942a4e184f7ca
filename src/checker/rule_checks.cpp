// SPDX-License-Identifier: GPL-2.0-or-later
// Rule lines: words the compiler passed over, arguments that are missing,
// of the wrong kind or outside the tables, blocks that do not balance, and
// while lines without a body.
#include <algorithm>
#include <set>
#include <utility>

#include "check_context.h"
#include "compiler/compiler.h"

namespace {

// Indexed by table number, events first. The names are used for rules that have no source line.
const char* TABLE_NAMES[2] = {"[Events]", "[Actions]"};

// Made anew for each record a check looks at. In check_rules it passes from check_words to
// check_record, which is how the second learns what the first has already reported.
struct rule_place {
    check_context& c;
    int table;
    int record;
    int line;
    // Arguments (slot, 1 or 2) a word-level finding has already spoken of.
    std::set<std::pair<int, int>> spoken;
};

void say(rule_place& p, const std::string& text) {
    // Rules of a compiled game have no line, so the text itself says where: record 0 of the events
    // becomes "[Events] rule 1: ".
    if (p.line != NO_LINE)
        warn(p.c, p.line, text);
    else
        warn(p.c, NO_LINE, format("%s rule %d: ", TABLE_NAMES[p.table], p.record + 1) + text);
}

const rule_keyword* find_in(keyword_table table, const std::string& word) {
    for (int i = 0; i < table.count; ++i)
        if (compare_nocase(word.c_str(), table.keywords[i].word) == 0) return &table.keywords[i];
    return nullptr;
}

bool is_number_word(const std::string& word) {
    // A sign needs a digit after it: "-5" is a number and "-" is not. "5x" counts too, since one
    // digit is enough. An empty word fails the size test.
    size_t i = word[0] == '+' || word[0] == '-' ? 1 : 0;
    return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

std::string meaning_name(arg_meaning m) {
    switch (m) {
    case MEANS_NUMBER: return "a number";
    case MEANS_OBJECT: return "an object number";
    case MEANS_LOCATION: return "a location number";
    case MEANS_PLACE: return "a location number (0 for the player's)";
    case MEANS_PLACE_OR_OWNED: return "a location number (0 for the player's, -1 carried, -2 worn)";
    case MEANS_POSITION: return "a position (a location, 0 nowhere, -1 carried, -2 worn)";
    case MEANS_VARIABLE: return "a variable";
    case MEANS_VERB: return "a verb";
    case MEANS_NOUN: return "a noun";
    case MEANS_DIRECTION: return format("a direction number (1..%d)", DIRECTION_COUNT);
    case MEANS_MESSAGE: return "a message number";
    case MEANS_SYSMSG: return format("a system message number (1..%d)", SYSMSG_SLOTS - 1);
    case MEANS_SHOW: return "a show number";
    case MEANS_MOVE_WAY: return "0 (any direction), 1 (a way out) or 2 (no way out)";
    default: return "nothing";
    }
}

arg_meaning meaning_of(const rule_keyword* k, int argument) {
    // A word without a keyword, or with an argument number other than 1 or 2, has no meaning to
    // check. check_words relies on this for words that were not tried as an argument.
    if (!k) return MEANS_NOTHING;
    return argument == 1 ? k->first_means : argument == 2 ? k->second_means : MEANS_NOTHING;
}

// ---------------------------------------------------------------- words

// The kind of line a word starts when it begins one ("if": KIND_IF), 0
// for a word that starts none.
char prefix_kind(const std::string& word) {
    for (const line_prefix& prefix : LINE_PREFIXES)
        if (word.size() + 1 == prefix.text.size() && starts_with_nocase(prefix.text.data(), word.c_str()))
            return prefix.kind;
    return 0;
}

// A word of the rule language that does not belong where it stands.
std::string misplaced_word(const std::string& word, bool condition_line) {
    char starts = prefix_kind(word);
    if (starts == KIND_ACTION)
        return in_quotes(word) + " inside a line does nothing; start a new line with it for the actions";
    if (starts == KIND_OR || starts == KIND_IF || starts == KIND_WHILE)
        return in_quotes(word) + " inside a line does nothing (all conditions of one line must hold); "
               "start a new line with it";
    if (condition_line && find_in(keywords_of_kind(KIND_ACTION), word))
        return in_quotes(word) + " is an action; a condition line holds only conditions "
               "(put the actions on a \"then\" line)";
    if (!condition_line && find_in(keywords_of_kind(KIND_IF), word))
        return in_quotes(word) + " is a condition; an action line holds only actions (test it on an \"if\" line)";
    return "";
}

// Where a word that is a name of another kind is said to belong.
std::string other_use(const known_words& k, const std::string& word, bool condition_line) {
    // The rule language goes first: a word that is both an action and a verb of the game is
    // explained as an action. On action lines, verb and noun words get no explanation here and
    // unknown_keyword carries on.
    std::string misplaced = misplaced_word(word, condition_line);
    if (!misplaced.empty()) return misplaced;
    if (condition_line && k.verb_number(word))
        return in_quotes(word) + " is a verb word; write \"verb " + word + "\"";
    if (condition_line && k.noun_number(word))
        return in_quotes(word) + " is a noun word; write \"noun " + word + "\"";
    return "";
}

// A word that a rule line does not see yet may be defined further down.
std::string defined_later(const known_words& k, const std::string& word, arg_meaning m) {
    // Callers pass one of the three word meanings; anything but a verb or noun is looked up as a
    // variable.
    const char* what = m == MEANS_VERB ? "verb" : m == MEANS_NOUN ? "noun" : "variable";
    // The lookup knows the words of the whole game, whereas the reader knew those above the line.
    // A word that is found here but was useless to the reader must therefore come further down.
    int16_t found = m == MEANS_VERB ? k.verb_number(word) : m == MEANS_NOUN ? k.noun_number(word) : k.variable_slot(word);
    if (!found) return "";
    return format("the %s %s is defined only after this line; a rule sees only the words defined above it",
                  what, in_quotes(word).c_str());
}

std::string unknown_keyword(const known_words& k, const std::string& word, bool condition_line) {
    std::string known = other_use(k, word, condition_line);
    if (!known.empty()) return known;
    if (is_number_word(word)) return "the number " + word + " belongs to no condition or action before it";
    // A variable's name alone is a test, once the variable is defined.
    std::string later = condition_line ? defined_later(k, word, MEANS_VARIABLE) : "";
    if (!later.empty()) return later;
    return format("unknown %s %s", condition_line ? "condition" : "action", in_quotes(word).c_str()) +
           (condition_line ? k.conditions : k.actions).suggest(word);
}

// A word tried as an argument that gave nothing.
std::string unusable_argument(const known_words& k, const rule_word& w, arg_meaning m) {
    const std::string& word = w.text;
    if (m == MEANS_VERB || m == MEANS_NOUN || m == MEANS_VARIABLE) {
        std::string later = defined_later(k, word, m);
        if (!later.empty()) return later;
        if (m == MEANS_VERB) return "unknown verb " + in_quotes(word) + k.verbs.suggest(word);
        if (m == MEANS_NOUN)
            return "unknown noun " + in_quotes(word) +
                   (w.keyword->first_arg & ARG_VARIABLE ? k.nouns_and_variables : k.nouns).suggest(word);
        return "unknown variable " + in_quotes(word) + k.variables.suggest(word);
    }
    std::string text = format("%s takes %s, not %s", in_quotes(w.keyword->word).c_str(), meaning_name(m).c_str(),
                              in_quotes(word).c_str());
    int16_t noun = k.noun_number(word);
    if (m == MEANS_OBJECT && noun > 0 && size_t(noun) < k.object_of_noun.size() && k.object_of_noun[size_t(noun)])
        return text + format(" (%s has that noun)", object_named(k.object_of_noun[size_t(noun)]).c_str());
    return text;
}

// A line that is a block form but for its case or its blanks ("THEN {",
// "then  {"): it is read as an action line. The form it resembles, else null.
const block_form* near_block_form(const std::string& line) {
    std::string plain;
    for (char ch : line) {
        char lowered = ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch == '\t' ? ' ' : ch;
        if (lowered == ' ' && (plain.empty() || plain.back() == ' ')) continue;
        plain += lowered;
    }
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    for (const block_form& form : BLOCK_FORMS)
        if (plain == form.text) return &form;
    return nullptr;
}

void check_words(rule_place& p, const rule_line_trace& trace) {
    if (trace.kind == KIND_ACTION && p.line != NO_LINE) {
        const std::string& text = p.c.lines[size_t(p.line)].text;
        if (const block_form* form = near_block_form(text)) {
            std::string written = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
            say(p, format("%s is read as an action line that does nothing, not as a block line: write it exactly %s",
                          in_quotes(written).c_str(), in_quotes(std::string(form->text)).c_str()));
            return;
        }
    }
    bool condition_line = is_condition_kind(trace.kind);
    const std::vector<rule_word>& words = trace.words;
    bool after_unknown = false;  // numbers after an unknown keyword are its arguments: said once
    const rule_keyword* current = nullptr;  // the keyword of the slot in use
    bool after_then = false;  // a "then" inside a condition line was spoken of
    for (size_t i = 0; i < words.size(); ++i) {
        const rule_word& w = words[i];
        if (w.role == WORD_KEYWORD || w.role == WORD_VARIABLE_TEST) {
            after_unknown = false;
            current = w.role == WORD_KEYWORD ? w.keyword : nullptr;
        }
        if (w.role == WORD_ARGUMENT && w.keyword && meaning_of(w.keyword, w.argument) == MEANS_NOTHING) {
            say(p, format("%s takes no %sargument; %s is not used", in_quotes(w.keyword->word).c_str(),
                          w.argument == 2 ? "second " : "", w.text.c_str()));
            p.spoken.insert({w.slot, w.argument});
            continue;
        }
        if (w.role == WORD_DROPPED) {
            say(p, format("more than %d conditions or actions on one line: %s and what follows are dropped",
                          OPCODE_SLOTS, in_quotes(w.text).c_str()));
            return;
        }
        if (w.role == WORD_NOT) {
            size_t next = i + 1;
            while (next < words.size() && words[next].role == WORD_NOT) ++next;
            bool negates = next < words.size() &&
                           (words[next].role == WORD_KEYWORD || words[next].role == WORD_VARIABLE_TEST);
            // A variable defined only further down is said of its own word.
            bool later = next < words.size() && condition_line && p.c.words.variable_slot(words[next].text);
            if (!negates && !later) say(p, "\"not\" is followed by no condition, so it does nothing");
            else if (words[next].role == WORD_KEYWORD && !words[next].keyword->negatable)
                say(p, in_quotes(words[next].keyword->word) + " cannot be negated; the \"not\" is ignored");
            continue;
        }
        if (w.role == WORD_ARGUMENT && w.value == VALUE_VARIABLE && w.keyword && w.keyword->code == COND_NOUN2 &&
            condition_line) {
            say(p, format("\"noun2 %s\" compares the second noun with the slot number of the variable %s (%d), "
                          "not with a noun",
                          w.text.c_str(), in_quotes(w.text).c_str(), p.c.words.variable_slot(w.text)));
            continue;
        }
        // "if verb take and noun lamp": the "and" is passed over, and all the
        // conditions of a line must hold anyway, which is what it says.
        if (w.role != WORD_IGNORED || (condition_line && prefix_kind(w.text) == KIND_AND)) continue;
        arg_meaning m = meaning_of(w.keyword, w.argument);
        // A keyword right after "verb" or "noun" is most likely the word meant
        // ("if verb light" with no verb "light").
        bool names_word = w.argument == 1 && (m == MEANS_VERB || m == MEANS_NOUN) && !prefix_kind(w.text);
        bool misplaced = !names_word && !misplaced_word(w.text, condition_line).empty();
        if (after_then && condition_line && find_in(keywords_of_kind(KIND_ACTION), w.text)) {
            continue;  // the actions after a "then" in a condition line: said once
        } else if (w.argument && m != MEANS_NOTHING && !misplaced) {
            say(p, unusable_argument(p.c.words, w, m));
            p.spoken.insert({w.slot, w.argument});
        } else if (after_unknown && is_number_word(w.text)) {
            continue;
        } else if (current && is_number_word(w.text)) {
            say(p, format("%s takes %s; %s is one too many", in_quotes(current->word).c_str(),
                          current->second_means != MEANS_NOTHING  ? "two arguments"
                          : current->first_means != MEANS_NOTHING ? "one argument"
                                                                  : "no argument",
                          w.text.c_str()));
        } else {
            say(p, unknown_keyword(p.c.words, w.text, condition_line));
            after_unknown = true;
            after_then = after_then || prefix_kind(w.text) == KIND_ACTION;
        }
    }
}

// ---------------------------------------------------------------- records

bool variable_defined(int n) { return n >= 1 && n < variable_count(); }

// The numbers some verb or noun word has, by number; made once per check.
std::vector<bool> verb_numbers, noun_numbers;

std::vector<bool> numbers_of(const std::vector<vocabulary_entry>& table) {
    // One more than the highest number, so that the highest is itself a valid index. Several words
    // may share a number; numbers outside the range are left out instead of being used as an
    // index.
    std::vector<bool> numbers(size_t(HIGHEST_WORD_NUMBER) + 1);
    for (const vocabulary_entry& entry : table)
        if (entry.number >= 0 && entry.number <= HIGHEST_WORD_NUMBER) numbers[size_t(entry.number)] = true;
    return numbers;
}

bool word_number_defined(const std::vector<vocabulary_entry>& table, int n) {
    // The table is told apart by its address, so callers must pass db.verbs or db.nouns itself; a
    // copy would be taken for the nouns. check_rules has to fill both lists first, because the
    // range test does not guard against an empty one.
    const std::vector<bool>& numbers = &table == &db.verbs ? verb_numbers : noun_numbers;
    return n >= 0 && n <= HIGHEST_WORD_NUMBER && numbers[size_t(n)];
}

// What is wrong with an argument's value, "" when nothing.
std::string value_problem(const rule_keyword& k, int argument, int value) {
    arg_meaning m = meaning_of(&k, argument);
    auto needs = [&] { return format("%s needs %s", in_quotes(k.word).c_str(), meaning_name(m).c_str()); };
    switch (m) {
    case MEANS_NOTHING: {
        int unset = argument == 2 ? k.second_arg : 0;
        if (value == unset) return "";
        if (argument == 1) return format("%s takes no argument; %d is not used", in_quotes(k.word).c_str(), value);
        return format("%s takes no second argument; %d is not used", in_quotes(k.word).c_str(), value);
    }
    case MEANS_OBJECT:
        if (value == 0) return needs();
        return object_defined(value) ? "" : format("object %d is not defined", value);
    case MEANS_LOCATION:
        if (location_defined(value)) return "";
        if (value == 0) return argument == 1 ? needs() : "";  // a second location 0 closes the way
        return format("location %d is not defined", value);
    case MEANS_PLACE_OR_OWNED:
        if (value == LOC_CARRIED || value == LOC_WORN) return "";
        [[fallthrough]];
    case MEANS_PLACE:
        return value == 0 || location_defined(value) ? "" : format("location %d is not defined", value);
    case MEANS_POSITION:
        if (value == 0 || value == LOC_CARRIED || value == LOC_WORN || location_defined(value)) return "";
        return format("location %d is not defined (a position is a location, 0 nowhere, -1 carried or -2 worn)", value);
    case MEANS_VARIABLE:
        if (value == 0) return needs();
        return variable_defined(value) ? "" : format("variable %d is not defined", value);
    case MEANS_VERB:
        if (value == 0) return needs();
        return word_number_defined(db.verbs, value) ? "" : format("no verb word has the number %d", value);
    case MEANS_NOUN:
        if (value == 0) return "";  // 0 stands for no noun
        return word_number_defined(db.nouns, value) ? "" : format("no noun word has the number %d", value);
    case MEANS_DIRECTION:
        if (value == 0) return needs();
        return value >= 1 && value <= DIRECTION_COUNT ? ""
                                                       : format("direction %d is outside 1..%d", value, DIRECTION_COUNT);
    case MEANS_MESSAGE:
        if (value == 0) return needs();
        if (value >= 1 && value <= highest_message() && db.messages[size_t(value)] != 0) return "";
        return format("message %d is not defined", value);
    case MEANS_SYSMSG:
        if (value == 0) return needs();
        if (value < 1 || value >= SYSMSG_SLOTS)
            return format("system message %d is outside 1..%d", value, SYSMSG_SLOTS - 1);
        return db.system_messages[value] ? "" : format("system message %d is not defined", value);
    case MEANS_SHOW:
        if (value == 0) return needs();
        if (value < 1 || value > highest_show() || (!db.shows[size_t(value)].picture && !db.shows[size_t(value)].text))
            return format("show %d is not defined", value);
        return db.shows[size_t(value)].picture ? "" : format("show %d has no picture, so it is never shown", value);
    case MEANS_MOVE_WAY:
        return value >= 0 && value <= 2 ? "" : format("%s takes %s", in_quotes(k.word).c_str(), meaning_name(m).c_str());
    case MEANS_NUMBER: return "";
    }
    return "";
}

// Numbers that only make sense when written: the odds of random, the
// amount of add and sub.
std::string missing_amount(const rule_keyword& k, bool condition_line, int second) {
    // A written 0 and a missing number look alike in the record, so both get the message: "random
    // 30" and "random 30 0" each leave 0 here.
    if (second != 0) return "";
    if (condition_line && k.code == COND_RANDOM)
        return "\"random\" needs two numbers: \"random 30 100\" holds about 30 times in 100";
    if (!condition_line && (k.code == ACT_ADD || k.code == ACT_SUB))
        return format("%s needs the amount after the variable, as in \"%s score 5\"", in_quotes(k.word).c_str(), k.word);
    return "";
}

void check_record(rule_place& p, const rule_view& r) {
    if (is_block_kind(r.line_kind)) return;
    bool condition_line = is_condition_kind(r.line_kind);
    keyword_table table = keywords_of_kind(r.line_kind);
    for (int slot = 0; slot < r.count; ++slot) {
        int op = r.opcodes[slot];
        if (op == OPCODE_UNUSED) continue;
        int code = op < 0 ? -op : op;
        const rule_keyword* k = keyword_of_code(table, code);
        if (!condition_line && code == COND_GT && !k) {
            std::string name = variable_defined(r.arg1[slot]) ? field_text(db.variables[size_t(r.arg1[slot])].name) : "?";
            say(p, format("the variable %s alone does nothing on an action line (test it on an \"if\" line, or "
                          "write \"set %s\")", in_quotes(name).c_str(), name.c_str()));
            continue;
        }
        if (!k) {
            say(p, format("opcode %d is no %s", code, condition_line ? "condition" : "action"));
            continue;
        }
        if (!condition_line && op < 0) {
            say(p, format("\"not %s\" does nothing: a negated action is never performed", k->word));
            continue;
        }
        // The bare variable test stores "> variable 0": a gt whose second
        // argument is 0, the same as "gt variable 0".
        for (int argument = 1; argument <= 2; ++argument) {
            if (p.spoken.count({slot, argument})) continue;
            std::string problem = value_problem(*k, argument, argument == 1 ? r.arg1[slot] : r.arg2[slot]);
            if (!problem.empty()) say(p, problem);
        }
        std::string amount = missing_amount(*k, condition_line, r.arg2[slot]);
        if (!amount.empty()) say(p, amount);
        // "at" names the location of the one action after it.
        if (!condition_line && op == ACT_AT) {
            int following = slot + 1 < OPCODE_SLOTS ? r.opcodes[slot + 1] : OPCODE_UNUSED;
            if (following == OPCODE_UNUSED || following == ACT_AT)
                say(p, format("\"at %d\" does nothing here: it names the location of the action right after it",
                              r.arg1[slot]));
        }
    }
}

// ---------------------------------------------------------------- blocks

const rule_table& records_of(int table) { return table == EVENTS_TABLE ? db.events : db.actions; }

int rule_line(const check_context& c, int table, int record) { return line_in(c.defined.rules[table], record); }

// An if chain (if, then its or and and lines) must be followed by the line
// or block it decides; before a new if, a closer or the end it decides
// nothing. (A while chain without a body is said by check_blocks.)
void check_condition_used(rule_place& p, const rule_table& records, int i) {
    int next = i + 1;
    if (next < int(records.size()) &&
        (is_condition_kind(records.kind(size_t(next))) && records.kind(size_t(next)) != KIND_IF &&
         records.kind(size_t(next)) != KIND_WHILE))
        return;  // the chain goes on
    int start = i;
    while (start > 0 && (records.kind(size_t(start)) == KIND_OR || records.kind(size_t(start)) == KIND_AND))
        --start;
    if (records.kind(size_t(start)) != KIND_IF) return;
    if (next < int(records.size()) && (records.kind(size_t(next)) == KIND_ACTION ||
                                       is_opener_kind(records.kind(size_t(next)))))
        return;
    const char* what = next == int(records.size())             ? "the end of the rules"
                       : records.kind(size_t(next)) == KIND_END ? "a block closer"
                                                                     : "a new condition";
    say(p, format("this condition decides nothing: %s follows it (join conditions with \"and\" or \"or\" lines)",
                  what));
}

void check_blocks(check_context& c, int table) {
    const rule_table& records = records_of(table);
    std::vector<int> open;
    for (int i = 0; i < int(records.size()); ++i) {
        rule_place p{c, table, i, rule_line(c, table, i), {}};
        char kind = records.kind(size_t(i));
        if (is_opener_kind(kind)) {
            if (open.size() >= size_t(MAX_BLOCK_DEPTH))
                say(p, format("more than %d blocks are open here; this one is ignored", MAX_BLOCK_DEPTH));
            else open.push_back(i);
        } else if (kind == KIND_END) {
            if (open.empty()) say(p, "this block closer has no block open; it is ignored");
            else open.pop_back();
        } else if (is_condition_kind(kind)) {
            check_condition_used(p, records, i);
        }
        if (kind == KIND_WHILE) {
            int next = i + 1;
            while (next < int(records.size()) &&
                   (records.kind(size_t(next)) == KIND_AND || records.kind(size_t(next)) == KIND_OR))
                ++next;
            bool body = next < int(records.size()) && (records.kind(size_t(next)) == KIND_ACTION ||
                                                        is_opener_kind(records.kind(size_t(next))));
            if (!body) say(p, "this while line has no body: an action line or a block must follow it");
        }
    }
    for (int i : open) {
        rule_place p{c, table, i, rule_line(c, table, i), {}};
        say(p, "this block is never closed");
    }
}

// In the actions, an action line that no condition covers ends every
// command that reaches it at depth 0 (a condition covers only the one line
// or block after it): what follows is never tried, nor are the built-in
// verbs. A line that continues lets the pass go on, and the last line of the
// table may be meant as the answer to everything else.
void check_unconditional_actions(check_context& c) {
    const rule_table& records = db.actions;
    int depth = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        char kind = records.kind(i);
        if (is_opener_kind(kind)) ++depth;
        if (kind == KIND_END && depth > 0) --depth;
        if (kind != KIND_ACTION || depth != 0 || i + 1 == records.size()) continue;
        char before = i == 0 ? KIND_ACTION : records.kind(i - 1);
        if (before != KIND_ACTION && before != KIND_END) continue;
        bool continues = false;
        rule_view line = records[i];
        for (int slot = 0; slot < line.count; ++slot) continues |= line.opcodes[slot] == ACT_CONTINUE;
        if (continues) continue;
        rule_place p{c, ACTIONS_TABLE, int(i), rule_line(c, ACTIONS_TABLE, int(i)), {}};
        say(p, "no condition covers this action line (a condition covers only the one line or block after it), "
               "so it ends every command that reaches it and the rules after it are never tried");
    }
}

// ---------------------------------------------------------------- what rules read and change

// The parts of the game's state a run of rule lines reads or changes.
struct state_use {
    std::set<int> variables, objects;
    bool all_objects = false;  // moveall; free and dark read every object
    bool location = false;     // where the player is
    bool light = false;
    bool ways = false;   // the exits, which move reads
    bool chance = false; // random and continued: may change with nothing changed
    bool ends = false;   // break, halt or quit: a loop can end without its condition
};

void add_reads(const rule_view& r, state_use& u) {
    for (int slot = 0; slot < r.count && r.opcodes[slot] != OPCODE_UNUSED; ++slot) {
        int op = r.opcodes[slot];
        int code = op < 0 ? -op : op, a1 = r.arg1[slot];
        switch (code) {
        case COND_EQ:
        case COND_GT:
        case COND_LT: u.variables.insert(a1); break;
        case COND_HERE:
        case COND_PRESENT: u.location = true; [[fallthrough]];
        case COND_EXIST:
        case COND_ISIN:
        case COND_CARRIED:
        case COND_WORN:
        case COND_OWNED: u.objects.insert(a1); break;
        case COND_FREE: u.all_objects = true; break;
        case COND_DARK: u.all_objects = u.location = u.light = true; break;
        case COND_AT: u.location = true; break;
        case COND_MOVE: u.location = u.ways = true; break;
        case COND_RANDOM:
        case COND_CONTINUED: u.chance = true; break;
        default: break;  // the command's words and the pass do not change within it
        }
    }
}

void add_writes(const rule_view& r, state_use& u) {
    for (int slot = 0; slot < r.count && r.opcodes[slot] != OPCODE_UNUSED; ++slot) {
        int op = r.opcodes[slot];
        if (op < 0) continue;  // a negated action does nothing
        int a1 = r.arg1[slot], a2 = r.arg2[slot];
        switch (op) {
        case ACT_SET:
        case ACT_ADD:
        case ACT_SUB:
        case ACT_MCHOICE:
        case ACT_BCHOICE: u.variables.insert(a1); break;
        case ACT_SWAP: u.objects.insert(a2); [[fallthrough]];
        case ACT_CREATE:
        case ACT_DESTROY:
        case ACT_GET:
        case ACT_WEAR:
        case ACT_PUT: u.objects.insert(a1); break;
        case ACT_MOVEALL: u.all_objects = true; break;
        case ACT_GO: u.location = true; break;
        case ACT_LIGHT: u.light = true; break;
        case ACT_EXIT:
        case ACT_SUBST: u.ways = true; break;
        case ACT_BREAK:
        case ACT_HALT:
        case ACT_QUIT: u.ends = true; break;
        default: break;
        }
    }
}

// Whether the changes touch anything the reads read.
bool touches(const state_use& reads, const state_use& changes) {
    for (int v : reads.variables)
        if (changes.variables.count(v)) return true;
    bool objects_read = reads.all_objects || !reads.objects.empty();
    if (changes.all_objects && objects_read) return true;
    if (reads.all_objects && !changes.objects.empty()) return true;
    for (int o : reads.objects)
        if (changes.objects.count(o)) return true;
    return (reads.location && changes.location) || (reads.light && changes.light) || (reads.ways && changes.ways);
}

// The end of the chain of conditions that starts at `i` (an if or while line
// with the or and and lines after it): the index after it.
int chain_end(const rule_table& records, int i) {
    int next = i + 1;
    while (next < int(records.size()) &&
           (records.kind(size_t(next)) == KIND_AND || records.kind(size_t(next)) == KIND_OR))
        ++next;
    return next;
}

// The index after the line or block that starts at `i`.
int body_end(const rule_table& records, int i) {
    if (i >= int(records.size()) || !is_opener_kind(records.kind(size_t(i)))) return i + 1;
    int depth = 0;
    for (int j = i; j < int(records.size()); ++j) {
        char kind = records.kind(size_t(j));
        if (is_opener_kind(kind)) ++depth;
        if (kind == KIND_END && --depth == 0) return j + 1;
    }
    return int(records.size());
}

state_use reads_of(const rule_table& records, int from, int to) {
    state_use u;
    for (int j = from; j < to; ++j) add_reads(records[size_t(j)], u);
    return u;
}

state_use changes_of(const rule_table& records, int from, int to) {
    state_use u;
    for (int j = from; j < to && j < int(records.size()); ++j)
        if (records.kind(size_t(j)) == KIND_ACTION) add_writes(records[size_t(j)], u);
    return u;
}

// A while loop whose body changes nothing its conditions read repeats, once
// they hold, until the loop guard stops the pass.
void check_loops(check_context& c, int table) {
    const rule_table& records = records_of(table);
    for (int i = 0; i < int(records.size()); ++i) {
        if (records.kind(size_t(i)) != KIND_WHILE) continue;
        int body = chain_end(records, i);
        if (body >= int(records.size())) continue;  // no body: check_blocks says so
        char kind = records.kind(size_t(body));
        if (kind != KIND_ACTION && !is_opener_kind(kind)) continue;
        state_use reads = reads_of(records, i, body);
        state_use changes = changes_of(records, body, body_end(records, body));
        if (reads.chance || changes.ends || touches(reads, changes)) continue;
        rule_place p{c, table, i, rule_line(c, table, i), {}};
        say(p, "nothing in this loop's body changes what its conditions read, so once they hold it repeats until "
               "the loop guard stops it (change what they test, or end the loop with \"break\")");
    }
}

// In the actions, the lines of a plain or fbegin block are all tried in
// turn: an action that changes what a later test of the same block reads
// lets both answers run in one command ("if carried 7" ... "if not carried 7").
void check_block_tests(check_context& c) {
    const rule_table& records = db.actions;
    for (int open = 0; open < int(records.size()); ++open) {
        char kind = records.kind(size_t(open));
        if (kind != KIND_BEGIN && kind != KIND_FBEGIN) continue;
        int close = body_end(records, open) - 1;
        std::vector<std::pair<int, state_use>> answers;  // the action lines of the tests before, with their changes
        for (int j = open + 1; j < close;) {
            char line = records.kind(size_t(j));
            if (line != KIND_IF) {
                j = is_opener_kind(line) ? body_end(records, j) : j + 1;
                continue;  // a line no test decides runs every time: it answers no test
            }
            int body = chain_end(records, j), end = body_end(records, body);
            state_use reads = reads_of(records, j, body);
            auto earlier = std::find_if(answers.begin(), answers.end(),
                                        [&](const auto& answer) { return touches(reads, answer.second); });
            if (earlier != answers.end()) {
                rule_place p{c, ACTIONS_TABLE, j, rule_line(c, ACTIONS_TABLE, j), {}};
                int at = rule_line(c, ACTIONS_TABLE, earlier->first);
                std::string where =
                    at == NO_LINE ? "" : format(" (%s:%d)", c.lines[size_t(at)].file.c_str(), c.lines[size_t(at)].number);
                say(p, format("an action earlier in this block%s changes what this test reads, so both can run in "
                              "one command; if only the first that holds should run, open the block with \"{+\" "
                              "(sbegin)",
                              where.c_str()));
                break;
            }
            answers.push_back({body, changes_of(records, body, end)});
            j = end;
        }
    }
}

}  // namespace

void check_rules(check_context& c) {
    verb_numbers = numbers_of(db.verbs);
    noun_numbers = numbers_of(db.nouns);
    for (int table = 0; table < 2; ++table) {
        const rule_table& records = records_of(table);
        for (int i = 0; i < int(records.size()); ++i) {
            rule_place p{c, table, i, rule_line(c, table, i), {}};
            if (size_t(i) < c.defined.traces[table].size()) check_words(p, c.defined.traces[table][size_t(i)]);
            check_record(p, records[size_t(i)]);
        }
        check_blocks(c, table);
        check_loops(c, table);
    }
    check_unconditional_actions(c);
    check_block_tests(c);
}
