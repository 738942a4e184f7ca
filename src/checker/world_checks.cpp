// SPDX-License-Identifier: GPL-2.0-or-later
// The world: where the player starts, the ways between locations, where the
// objects are and by which words the player names them, what the rules
// never show, and the words and variables defined twice or never used.
#include <deque>

#include "check_context.h"
#include "database/word_index.h"

namespace {

// Every use the rules make of a number, by what it stands for.
struct rule_uses {
    // Each vector is indexed by the record's own number and is as long as its database table, so a
    // check can look up a number it took from that table directly.
    std::vector<bool> messages, shows, reached;  // reached: locations a rule moves the player or a way to
    std::vector<bool> brought;  // objects a rule creates, puts somewhere, swaps, gets or wears
    std::vector<bool> variables_set, variables_read;
    bool light_action = false;
};

// Takes numbers straight from rule arguments, so a negative one or one past the table is dropped
// here rather than written outside the vector.
void mark(std::vector<bool>& used, int n) {
    if (n >= 0 && size_t(n) < used.size()) used[size_t(n)] = true;
}

// Walks the events and the actions, slot by slot. Conditions can only add to variables_read;
// everything else comes from action lines. Whether a rule's conditions can ever hold is not looked
// at: one mention counts as a use.
rule_uses uses_of_rules() {
    rule_uses u;
    u.messages.assign(db.messages.size(), false);
    u.shows.assign(db.shows.size(), false);
    u.reached.assign(db.locations.size(), false);
    u.brought.assign(db.objects.size(), false);
    u.variables_set.assign(db.variables.size(), false);
    u.variables_read.assign(db.variables.size(), false);
    for (const rule_table* table : {&db.events, &db.actions}) {
        for (const rule_view& r : *table) {
            bool condition = is_condition_kind(r.line_kind);
            // The opcodes are matched below as conditions or as actions, so a line of another kind
            // must be left out before its slots are read.
            if (!condition && r.line_kind != KIND_ACTION) continue;
            for (int slot = 0; slot < r.count; ++slot) {
                int op = r.opcodes[slot];
                if (op == OPCODE_UNUSED) continue;
                // A negated condition still reads its variable: -COND_EQ becomes COND_EQ here and
                // marks the same slot. The sign matters only for actions, further down.
                int code = op < 0 ? -op : op;
                int a1 = r.arg1[slot], a2 = r.arg2[slot];
                if (condition) {
                    if (code == COND_EQ || code == COND_GT || code == COND_LT) mark(u.variables_read, a1);
                    continue;
                }
                if (op < 0) continue;  // a negated action does nothing
                switch (code) {
                case ACT_MESSAGE: mark(u.messages, a1); break;
                case ACT_SHOW: mark(u.shows, a1); break;
                case ACT_GO: mark(u.reached, a1); break;
                // The location is the first argument of a go but the second of an exit or a subst,
                // hence a2 in these two cases.
                case ACT_EXIT: mark(u.reached, a2); break;
                case ACT_SUBST: mark(u.reached, a2); break;
                case ACT_LIGHT: u.light_action = true; break;
                case ACT_CREATE:
                case ACT_GET:
                case ACT_WEAR: mark(u.brought, a1); break;
                case ACT_PUT:
                    // Putting an object in location 0 takes it out of the world, so it does not
                    // count as bringing it in.
                    if (a2 != 0) mark(u.brought, a1);
                    break;
                case ACT_SWAP:
                    mark(u.brought, a1);
                    mark(u.brought, a2);
                    break;
                case ACT_SET:
                // Adding and subtracting count as setting only. A variable that rules add to but
                // never test is therefore still reported as never read.
                case ACT_ADD:
                case ACT_SUB:
                case ACT_MCHOICE:
                case ACT_BCHOICE: mark(u.variables_set, a1); break;
                default: break;
                }
            }
        }
    }
    return u;
}

void check_start_and_darkness(check_context& c, const rule_uses& u) {
    if (!location_defined(db.StartLocation)) {
        // When no line gives the setting, the number is the default, and the warning has to say so
        // because there is no line to point at.
        if (int line = setting_line(c, &db.StartLocation); line != NO_LINE)
            warn(c, line, format("StartLocation %d is not a defined location", db.StartLocation));
        else
            warn(c, NO_LINE, format("the game starts in location %d (StartLocation's default), which is not defined",
                                    db.StartLocation));
    }
    if (location_defined(0)) return;
    // Location 0's name is what lets any description be drawn at all.
    if (highest_location() >= 1)
        warn(c, NO_LINE,
             "there is no location 0 (the darkness), so no location shows its description, objects or exits;"
             " define one, as in \"#0,Darkness,,0\"");
    // The first dark location ends the function: one example is enough, as they all share the same
    // cause.
    for (int n = 1; n <= highest_location(); ++n) {
        if (location_defined(n) && (db.locations[size_t(n)].flags & LOC_DARK)) {
            warn(c, line_in(c.defined.locations, n),
                 format("%s is dark, but there is no location 0, so darkness shows no name, description or picture",
                        location_named(n).c_str()));
            return;
        }
    }
    // Comes up only when no defined location is dark, because the loop above has returned
    // otherwise; the light actions are then the remaining sign that the game uses darkness.
    if (u.light_action)
        warn(c, NO_LINE, "the rules change the light, but there is no location 0, so darkness shows nothing");
}

// Exits that lead nowhere, that the player has no word to take, or that the
// list of exits cannot name.
void check_exits(check_context& c) {
    // Directions count from 1, so entry 0 stays unused. The exits array of a location counts from
    // 0, which is why direction k is read as exits[k - 1] below.
    bool verb_of[DIRECTION_COUNT + 1] = {};
    for (const vocabulary_entry& entry : db.verbs)
        if (entry.number >= 1 && entry.number <= DIRECTION_COUNT) verb_of[entry.number] = true;
    // Declared outside the loop over locations so that they last for the whole game: each
    // direction is reported once, at the first exit that shows the problem.
    bool said_word[DIRECTION_COUNT + 1] = {}, said_name[DIRECTION_COUNT + 1] = {};
    for (int n = 0; n <= highest_location(); ++n) {
        if (!location_defined(n)) continue;
        int line = line_in(c.defined.locations, n);
        for (int k = 1; k <= DIRECTION_COUNT; ++k) {
            int to = db.locations[size_t(n)].exits[k - 1];
            // 0 stands for no exit, so no exit can lead to location 0.
            if (to == 0) continue;
            const char* name = direction_name(k);
            std::string exit = format("exit %d%s of %s", k, name ? (" (" + std::string(name) + ")").c_str() : "",
                                      location_named(n).c_str());
            // An exit to an undefined location gets only this warning. The flags stay unset, so a
            // missing verb or name is still reported at the next exit that way with a defined
            // target.
            if (!location_defined(to)) {
                warn(c, line, format("%s leads to location %d, which is not defined", exit.c_str(), to));
                continue;
            }
            // Once a direction: every later exit that way has the same cause
            // (and without any verb at all, check_verbs says it once).
            if (!verb_of[k] && !said_word[k] && !db.verbs.empty()) {
                said_word[k] = true;
                warn(c, line, format("%s cannot be taken: no word in [Verbs] has the number %d", exit.c_str(), k));
            }
            if (!name && db.ShowExits && !said_name[k]) {
                said_name[k] = true;
                warn(c, line, format("%s is not in the list of exits: direction %d has no name in [Directions]",
                                     exit.c_str(), k));
            }
        }
    }
}

// A breadth-first search along the exits, from the start and from every location a rule leads to.
// With a start of 1, an exit from 1 to 2, a rule that goes to 5 and an exit from 5 to 6, it
// reaches 1, 2, 5 and 6. A location 3 with an exit to 1 is still reported, since ways are followed
// only forwards.
void check_reachable(check_context& c, const rule_uses& u) {
    // The undefined start has its own warning already; searching without it would blame locations
    // that are only cut off by that mistake.
    if (!location_defined(db.StartLocation)) return;
    std::vector<bool> reached = u.reached;
    std::deque<int> next;
    mark(reached, db.StartLocation);
    // The rules' targets are starting points too, even when the rule belongs to a place the player
    // cannot get to. A doubtful location is thus kept quiet about rather than reported wrongly.
    for (size_t n = 0; n < reached.size(); ++n)
        if (reached[n]) next.push_back(int(n));
    while (!next.empty()) {
        int n = next.front();
        next.pop_front();
        for (int k = 0; k < DIRECTION_COUNT; ++k) {
            int to = db.locations[size_t(n)].exits[k];
            // A location is marked when it is queued, not when it is taken out, so it enters once
            // and exits that run in a circle still let the loop end. Targets past the highest
            // location are skipped to keep the index in range.
            if (to > 0 && to <= highest_location() && !reached[size_t(to)]) {
                reached[size_t(to)] = true;
                next.push_back(to);
            }
        }
    }
    for (int n = 1; n <= highest_location(); ++n)
        if (location_defined(n) && !reached[size_t(n)])
            warn(c, line_in(c.defined.locations, n),
                 location_named(n) + " cannot be reached: no exit leads there and no rule takes the player there");
}

// The fifth field of an object's definition line, its noun ("" when none).
std::string noun_field(const std::string& line) {
    size_t at = 0;
    // Leaves the position just after the fourth comma: "#3,a,b,c,lamp" gives "lamp". A line with
    // fewer commas has no such field and gives "".
    for (int field = 0; field < 4; ++field) {
        at = line.find(',', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    // Runs to the end of the line, later commas included. A line that ends with its fourth comma
    // gives "", as substr may start at the very end.
    return line.substr(at);
}

void check_objects(check_context& c, const rule_uses& u) {
    // Has room for 0 to 32767, every positive number of 16 signed bits, so the nouns can be used
    // as indexes without a test for the upper end.
    std::vector<bool> nouns(32768);
    for (const vocabulary_entry& entry : db.nouns)
        if (entry.number > 0) nouns[size_t(entry.number)] = true;
    for (int n = 1; n <= highest_object(); ++n) {
        if (!object_defined(n)) continue;
        const object_record& o = db.objects[size_t(n)];
        int line = line_in(c.defined.objects, n);
        std::string written = line == NO_LINE ? "" : noun_field(c.lines[size_t(line)].text);
        // Tells a word from a number by its first character: "lamp" is a word, "12" and "-3" are
        // numbers, and an empty field is neither. Without a known line the field is empty, which
        // leaves only the test of the number below.
        bool word = !written.empty() && (written[0] < '0' || written[0] > '9') && written[0] != '-';
        // A written word with noun number 0 was not found when its line was read. The noun list is
        // complete by now, so finding the word here means it came later; not finding it means it
        // is missing. The last branch takes all other cases and tests for 0 and below before using
        // the number as an index.
        if (o.noun == 0 && word && c.words.noun_number(written))
            warn(c, line, format("the noun %s of %s is defined only after it; put [Nouns] before [Objects]",
                                 in_quotes(written).c_str(), object_named(n).c_str()));
        else if (o.noun == 0 && word)
            warn(c, line, format("the noun %s of %s is not in [Nouns]%s", in_quotes(written).c_str(),
                                 object_named(n).c_str(), c.words.nouns.suggest(written).c_str()));
        else if (o.noun <= 0 || !nouns[size_t(o.noun)])
            warn(c, line, format("%s has the noun number %d, which no word in [Nouns] has, so the player cannot "
                                 "name it",
                                 object_named(n).c_str(), o.noun));
        // Nowhere, carried and worn are valid starts although they are no defined locations, so
        // they are let through first.
        int at = o.initial_location;
        if (at != 0 && at != LOC_CARRIED && at != LOC_WORN && !location_defined(at))
            warn(c, line, format("%s starts in location %d, which is not defined", object_named(n).c_str(), at));
        if (at == 0 && !u.brought[size_t(n)])
            warn(c, line, format("%s starts nowhere (location 0) and no rule creates it or puts, swaps, gets or "
                                 "wears it, so the player never meets it",
                                 object_named(n).c_str()));
    }
}

// The system messages the built-in verbs show, by the verb numbers that
// show them.
struct builtin_message {
    // Both ends of the verb range count. A message may have several rows, one for each group of
    // verbs that shows it.
    int slot;
    int first_verb, last_verb;
    const char* when;  // what the player does that shows it
};

constexpr builtin_message BUILTIN_MESSAGES[] = {
    {SYSMSG_NOT_UNDERSTOOD, 1, HIGHEST_WORD_NUMBER, "a command that no rule or built-in verb takes"},
    {SYSMSG_NO_EXIT, 1, DIRECTION_COUNT, "a move where no way leads"},
    {SYSMSG_DONE, 1, DIRECTION_COUNT, "every move"},
    {SYSMSG_DONE, VERB_GET, VERB_REMOVE, "every get, drop, wear and remove"},
    {SYSMSG_NOT_HERE, VERB_EXAMINE, VERB_DROP, "examining, getting or dropping what is not here"},
    {SYSMSG_CANNOT, VERB_GET, VERB_REMOVE, "getting, dropping, wearing or removing what cannot be"},
    {SYSMSG_HANDS_FULL, VERB_GET, VERB_GET, "a get with full hands"},
    {SYSMSG_VERB_18, VERB_MESSAGE_9, VERB_MESSAGE_9, "verb 18"},
    {SYSMSG_INVENTORY, VERB_INVENTORY, VERB_INVENTORY, "the first words of the inventory"},
    {SYSMSG_NOTHING_CARRIED, VERB_INVENTORY, VERB_INVENTORY, "an empty inventory"},
    {SYSMSG_SAVE_SLOT, VERB_SAVE, VERB_SAVE, "the question of save"},
    {SYSMSG_RESTORE_SLOT, VERB_RESTORE, VERB_RESTORE, "the question of restore"},
    {SYSMSG_FILE_PROBLEM, VERB_SAVE, VERB_RESTORE, "a saved game that cannot be written or read"},
    {SYSMSG_REALLY_QUIT, VERB_QUIT, VERB_QUIT, "the question of quit"},
    {SYSMSG_SAVE_FIRST, VERB_QUIT, VERB_QUIT, "the second question of quit"},
};

// A game without verbs, and the system messages its built-in verbs show but
// it never defines (they show nothing).
void check_verbs(check_context& c) {
    // Without verbs, a game that has neither a location from 1 up nor an action is passed over in
    // silence. The return also skips the table, since no row of it could apply.
    if (db.verbs.empty()) {
        if (highest_location() >= 1 || !db.actions.empty())
            warn(c, NO_LINE, "the game has no verb words (no [Verbs] section), so the player can give no command "
                             "at all, not even a direction; define them, as in \"#1,north,n\" and \"#14,get,take\"");
        return;
    }
    std::vector<bool> has_verb(size_t(HIGHEST_WORD_NUMBER) + 1);
    for (const vocabulary_entry& entry : db.verbs)
        if (entry.number >= 1 && entry.number <= HIGHEST_WORD_NUMBER) has_verb[size_t(entry.number)] = true;
    // Collected by slot, so that a message with several rows is listed once with its reasons
    // joined, as in "every move and every get, drop, wear and remove".
    std::string needed[SYSMSG_SLOTS];
    for (const builtin_message& m : BUILTIN_MESSAGES) {
        if (db.system_messages[m.slot]) continue;
        bool used = false;
        // One word for any verb of the range is enough, and the search stops there. A row whose
        // verbs have no words is no loss to the player and adds nothing.
        for (int v = m.first_verb; v <= m.last_verb && !used; ++v) used = has_verb[size_t(v)];
        if (used) needed[m.slot] += (needed[m.slot].empty() ? "" : " and ") + std::string(m.when);
    }
    std::string missing;
    int count = 0;
    // All missing messages go into one warning. count++ is 0 only for the first of them, which
    // keeps the comma away from the front, and the total then chooses between singular and plural.
    for (int slot = 1; slot < SYSMSG_SLOTS; ++slot)
        if (!needed[slot].empty())
            missing += format("%s%d (%s)", count++ ? ", " : "", slot, needed[slot].c_str());
    if (count)
        warn(c, NO_LINE, format("the built-in verbs show %s the game never defines, so the player sees nothing "
                                "there: %s; define %s in [Sysmsg], as in \"#10,OK.\"",
                                count == 1 ? "a system message" : "system messages", missing.c_str(),
                                count == 1 ? "it" : "them"));
}

// Only what is there is tested: a message without a text and a show without a picture are passed
// over, whether or not a rule names them.
void check_unused(check_context& c, const rule_uses& u) {
    for (int n = 1; n <= highest_message(); ++n)
        if (db.messages[size_t(n)] && !u.messages[size_t(n)])
            warn(c, line_in(c.defined.messages, n), format("message %d is never shown: no rule has \"message %d\"", n, n));
    for (int n = 1; n <= highest_show(); ++n)
        if (db.shows[size_t(n)].picture && !u.shows[size_t(n)])
            warn(c, line_in(c.defined.shows, n), format("show %d is never shown: no rule has \"show %d\"", n, n));
}

// Words of a verb or noun list that a lookup never finds, and empty ones.
void check_words(check_context& c, const std::vector<vocabulary_entry>& table, const std::vector<int>& lines,
                 const char* what) {
    // The whole table is indexed first, then each word is looked up in it. If "get" stands at
    // entries 3 and 9, both lookups give 3: entry 3 finds itself and is fine, entry 9 does not and
    // is reported.
    word_index index;
    index.catch_up(table, &vocabulary_entry::word);
    for (size_t i = 0; i < table.size(); ++i) {
        std::string word = field_text(table[i].word);
        int line = line_in(lines, int(i));
        // Tested before the lookup, so that several empty words are each called empty rather than
        // repeats of one another.
        if (word.empty()) {
            warn(c, line, format("an empty %s word (two commas in a row, or one at the end of the line)", what));
            continue;
        }
        int first = index.find(word.c_str());
        if (first == int(i)) continue;
        const vocabulary_entry& earlier = table[size_t(first)];
        int earlier_line = line_in(lines, first);
        std::string where = earlier_line != NO_LINE
                                ? format(" (%s:%d)", c.lines[size_t(earlier_line)].file.c_str(),
                                         c.lines[size_t(earlier_line)].number)
                                : "";
        warn(c, line, format("the word %s is already %s %d%s; this entry is never found", in_quotes(word).c_str(),
                             what, earlier.number, where.c_str()));
    }
}

void check_variables(check_context& c, const rule_uses& u) {
    word_index index;
    index.catch_up(db.variables, &variable_record::name);
    // Slot 0 is no variable of the game: the check of the texts, too, takes only a slot above 0 as
    // found.
    for (size_t slot = 1; slot < db.variables.size(); ++slot) {
        std::string name = field_text(db.variables[slot].name);
        int line = line_in(c.defined.variables, int(slot));
        // empty() has to come first, because name[0] and back() need a character to look at.
        if (name.empty() || name[0] == ' ' || name.back() == ' ') {
            warn(c, line, format("the variable name %s has blanks around it or is empty; rules and texts cannot "
                                 "name it (write the names with commas only: a,b,c)",
                                 in_quotes(name).c_str()));
            continue;
        }
        // Ends with continue, because uses are marked by slot: a repeated name would otherwise
        // also be called unused when its uses belong to the first slot.
        if (index.find(name.c_str()) != int(slot)) {
            warn(c, line, format("the variable %s is defined twice; rules and texts only find the first",
                                 in_quotes(name).c_str()));
            continue;
        }
        // Reads inside texts are recorded by check_texts, so it has to run before this. If the
        // vector is still empty the size test keeps the index in range, but variables read only in
        // texts would then be reported as never read.
        bool read = u.variables_read[slot] || (slot < c.variables_in_texts.size() && c.variables_in_texts[slot]);
        bool set = u.variables_set[slot];
        // Both tests failing gives the one warning "never used" instead of two. A variable that is
        // only tested or shown keeps its 0, and one that is only set has no effect the player
        // could notice.
        if (!set && !read)
            warn(c, line, format("the variable %s is never used", in_quotes(name).c_str()));
        else if (!set)
            warn(c, line, format("the variable %s is never set, so it is always 0", in_quotes(name).c_str()));
        else if (!read)
            warn(c, line, format("the variable %s is set but never read (no test and no %%%s%% in a text)",
                                 in_quotes(name).c_str(), name.c_str()));
    }
}

}  // namespace

// The rule uses are gathered once, before any check, and handed to those that need them. The
// checks only read them, so each sees the same picture of the rules.
void check_world(check_context& c) {
    rule_uses u = uses_of_rules();
    check_start_and_darkness(c, u);
    check_exits(c);
    check_reachable(c, u);
    check_objects(c, u);
    check_verbs(c);
    check_unused(c, u);
    check_words(c, db.verbs, c.defined.verbs, "verb");
    check_words(c, db.nouns, c.defined.nouns, "noun");
    check_variables(c, u);
}
