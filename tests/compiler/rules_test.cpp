// SPDX-License-Identifier: GPL-2.0-or-later
// The rule compiler: line kinds, opcodes and arguments of the records it
// appends, and its two refusals.
#include <string>
#include <vector>

#include "compiler_test_support.h"

namespace {

// A slot as the test tables write it: code (negative = negated) and arguments.
struct op {
    int code;
    int16_t arg1;
    int16_t arg2;
    bool operator==(const op&) const = default;
};

std::ostream& operator<<(std::ostream& out, const op& o) {
    return out << "{" << o.code << "," << o.arg1 << "," << o.arg2 << "}";
}

// The used slots of a record; also checks that the rest are blank and 0.
std::vector<op> used_slots(const statement_record& r) {
    std::vector<op> ops;
    int slot = 0;
    for (; slot < OPCODE_SLOTS && r.opcodes[slot] != OPCODE_UNUSED; ++slot)
        ops.push_back({r.opcodes[slot], r.arg1[slot], r.arg2[slot]});
    for (; slot < OPCODE_SLOTS; ++slot) {
        EXPECT_EQ(r.opcodes[slot], OPCODE_UNUSED) << "gap before slot " << slot;
        EXPECT_EQ(r.arg1[slot], 0);
        EXPECT_EQ(r.arg2[slot], 0);
    }
    return ops;
}

struct Rules : CompilerTest {
    // verbs take = get = 7; nouns lamp 3, key 9; variables score 1, flag 2, key 3.
    void SetUp() override {
        CompilerTest::SetUp();
        char verbs[] = "#7,take,get";
        char nouns1[] = "#3,lamp";
        char nouns2[] = "#9,key";
        char vars[] = "score,flag,key";
        ASSERT_EQ(parse_vocabulary_line(verbs, 0), 0);
        ASSERT_EQ(parse_vocabulary_line(nouns1, 1), 0);
        ASSERT_EQ(parse_vocabulary_line(nouns2, 1), 0);
        ASSERT_EQ(parse_variables_line(vars), 0);
    }
};

TEST_F(Rules, BlockFormsAndLineKinds) {
    struct Case {
        const char* line;
        char kind;
    } cases[] = {
        {"{", '{'},           {"  begin \t", '{'},   {"Then Begin", '{'},  {"then {", '{'},
        {"do {", '{'},        {"DO BEGIN", '{'},     {"{/", '/'},          {"fbegin", '/'},
        {"then {/", '/'},     {"DO FBEGIN", '/'},    {"do {/", '/'},       {"{+", '+'},
        {"SBegin", '+'},      {"then {+", '+'},      {"do sbegin", '+'},   {"}", '}'},
        {"END", '}'},         {"\t}", '}'},
        // Not block forms: the brace forms keep their case and their one blank.
        {"THEN {", 'o'},      {"then  {", 'o'},      {"then begin now", 'o'}, {"{{", 'o'},
        {"while x", 'w'},     {"IF x", 'c'},         {"Or x", '|'},        {"and x", '&'},
        {"then x", 'o'},      {"Do x", 'o'},         {"xyzzy", 'o'},       {"while", 'o'},
        {"if", 'o'},          {"if\tcarried 1", 'o'}, {"iffy 1", 'o'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        EXPECT_EQ(compile_rule_line(c.line, EVENTS_TABLE), 0);
        ASSERT_EQ(event_count(), 1);
        EXPECT_EQ(db.events[0].line_kind, c.kind);
        if (c.kind != 'w' && c.kind != 'c' && c.kind != '|' && c.kind != '&') {
            EXPECT_TRUE(used_slots(db.events[0]).empty());  // none of these holds a known word
        }
        EXPECT_EQ(action_count(), 0);
    }
}

TEST_F(Rules, ConditionLines) {
    const int dark = 'd', neg_carried = -'c';
    struct Case {
        const char* line;
        std::vector<op> ops;
    } cases[] = {
        {"if not carried 5", {{neg_carried, 5, 0}}},
        {"if carried 5 3", {{'c', 5, 3}}},
        {"if carried 1 2 3", {{'c', 1, 2}}},  // the third number is no keyword
        {"if flag", {{'>', 2, 0}}},
        {"if not flag", {{-'>', 2, 0}}},
        {"if flag 5", {{'>', 2, 0}}},  // a bare test takes no argument
        {"if verb take and noun lamp", {{'v', 7, 0}, {'n', 3, 0}}},
        {"if verb GET", {{'v', 7, 0}}},
        {"if verb lamp", {{'v', 0, 0}}},
        {"if noun take", {{'n', 0, 0}}},
        {"if noun2 key", {{'2', 3, 0}}},  // the variable before the noun
        {"if noun3 key", {{'3', 9, 0}}},
        {"if anynoun lamp", {{'y', 3, 0}}},
        {"if noun 4", {{'n', 4, 0}}},
        {"if eq score 10", {{'=', 1, 10}}},
        {"if gt SCORE 2 lt score 9", {{'>', 1, 2}, {'<', 1, 9}}},
        {"if continued flag", {{'+', 2, 0}}},
        {"if at flag", {{'a', 0, 0}, {'>', 2, 0}}},  // at takes no variable name
        {"if at 0 carried 4", {{'a', 0, 0}, {'c', 4, 0}}},
        {"if at 70000", {{'a', 4464, 0}}},   // the low 16 bits
        {"if at 40000", {{'a', -25536, 0}}},
        {"if at -7x", {{'a', -7, 0}}},
        {"if at 99999999999999999999", {{'a', -1, 0}}},  // past 64 bits too
        {"if not xyzzy carried 3", {{'c', 3, 0}}},  // the unknown word cancels the not
        {"if not not dark", {{-dark, 0, 0}}},
        {"if dark not", {{'d', 0, 0}}},
        {"if   carried    2   ", {{'c', 2, 0}}},
        {"if carried\t2", {}},  // one unknown word: tabs do not separate
        {"if carried quit 2", {{'c', 0, 2}}},  // quit is no condition: an unused word
        {"if begin", {{'b', 0, 0}}},
        {"if move 1 exist 2 isin 3 4 worn 5 owned 6 here 7 present 8 free random 50",
         {{'m', 1, 0}, {'e', 2, 0}, {'i', 3, 4}, {'w', 5, 0}, {'o', 6, 0}, {'h', 7, 0}, {'p', 8, 0},
          {'f', 0, 0}, {'r', 50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        size_t before = db.events.size();
        EXPECT_EQ(compile_rule_line(c.line, EVENTS_TABLE), 0);
        ASSERT_EQ(db.events.size(), before + 1);
        EXPECT_EQ(db.events.back().line_kind, 'c');
        EXPECT_EQ(used_slots(db.events.back()), c.ops);
    }
}

TEST_F(Rules, ActionLines) {
    struct Case {
        const char* line;
        std::vector<op> ops;
    } cases[] = {
        {"set score", {{'=', 1, 1}}},
        {"set score 0", {{'=', 1, 0}}},
        {"set score 00", {{'=', 1, 0}}},
        {"set score -3", {{'=', 1, -3}}},
        // A number whose low 16 bits are all 0 is still a number written, so
        // it replaces the 1 of set, however many digits it has.
        {"set score 65536", {{'=', 1, 0}}},
        {"set score 18446744073709551616", {{'=', 1, 0}}},
        {"set score -36893488147419103232", {{'=', 1, 0}}},
        {"set score 18446744073709551617", {{'=', 1, 1}}},
        {"set score x", {{'=', 1, 1}}},
        {"reset score", {{'=', 1, 0}}},
        {"not reset score", {{'=', 1, 0}}},
        {"not set score", {{-'=', 1, 1}}},
        {"reset score 4", {{'=', 1, 4}}},
        {"add score 5 sub flag 1", {{'+', 1, 5}, {'-', 2, 1}}},
        {"mchoiche key 3 bchoiche flag", {{'9', 3, 3}, {'2', 2, 0}}},
        {"then get lamp", {{'g', 0, 0}}},  // nouns are not resolved in actions
        {"then get lamp 5", {{'g', 0, 5}}},
        {"do message 5 3 quit", {{'m', 5, 3}, {'q', 0, 0}}},
        {"then flag", {{'>', 2, 0}}},
        {"go take", {{'l', 0, 0}}},
        {"then carried 5", {}},  // a condition word in an action line
        {"create 4 destroy 5 get 6 wear 7 put 8 9 moveall 1 2 swap 3 4",
         {{'c', 4, 0}, {'d', 5, 0}, {'g', 6, 0}, {'w', 7, 0}, {'p', 8, 9}, {'v', 1, 2}, {'s', 3, 4}}},
        {"at 1 exit 2 3 4 subst 5 6 light 7 1 sysmsg 8 show 9 pause 10",
         {{'a', 1, 0}, {'e', 2, 3}, {'t', 5, 6}, {'i', 7, 1}, {'y', 8, 0}, {'b', 9, 0}, {'u', 10, 0}}},
        {"redesc cls halt continue break", {{'r', 0, 0}, {'_', 0, 0}, {'h', 0, 0}, {'o', 0, 0}, {'}', 0, 0}}},
        {"{", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        size_t before = db.actions.size();
        EXPECT_EQ(compile_rule_line(c.line, ACTIONS_TABLE), 0);
        ASSERT_EQ(db.actions.size(), before + 1);
        if (std::string(c.line) != "{") {
            EXPECT_EQ(db.actions.back().line_kind, 'o');
        }
        EXPECT_EQ(used_slots(db.actions.back()), c.ops);
    }
    EXPECT_EQ(event_count(), 0);
}

TEST_F(Rules, SixteenSlotsAtMost) {
    std::string line = "if";
    std::vector<op> expected;
    for (int i = 1; i <= 17; ++i) {
        line += " carried " + std::to_string(i);
        if (i <= 16) expected.push_back({'c', int16_t(i), 0});
    }
    ASSERT_EQ(compile_rule_line((line + " 99").c_str(), EVENTS_TABLE), 0);
    EXPECT_EQ(used_slots(db.events.back()), expected);

    // A bare variable test still fits into the sixteenth slot, not beyond it.
    std::string fifteen = "if";
    for (int i = 1; i <= 15; ++i) fifteen += " dark";
    ASSERT_EQ(compile_rule_line((fifteen + " flag score").c_str(), EVENTS_TABLE), 0);
    std::vector<op> ops = used_slots(db.events.back());
    ASSERT_EQ(ops.size(), 16u);
    EXPECT_EQ(ops[15], (op{'>', 2, 0}));
}

TEST_F(Rules, CompileStatementKindsAndEmptyText) {
    EXPECT_EQ(compile_statement("", 'c', EVENTS_TABLE), 2);
    EXPECT_EQ(compile_statement("    ", 'o', ACTIONS_TABLE), 2);
    EXPECT_EQ(compile_rule_line("", ACTIONS_TABLE), 2);
    EXPECT_EQ(compile_rule_line(" \t ", ACTIONS_TABLE), 2);
    EXPECT_EQ(compile_statement("carried 1", '{', EVENTS_TABLE), -1);
    EXPECT_EQ(compile_statement("carried 1", 'x', EVENTS_TABLE), -1);
    EXPECT_EQ(compile_statement("carried 1", 'c', 7), -1);
    EXPECT_EQ(append_block_record('o', EVENTS_TABLE), -1);
    EXPECT_EQ(append_block_record('{', 2), -1);
    EXPECT_EQ(event_count(), 0);
    EXPECT_EQ(action_count(), 0);

    ASSERT_EQ(compile_statement("carried 1", 'w', EVENTS_TABLE), 0);
    EXPECT_EQ(db.events[0].line_kind, 'w');
    ASSERT_EQ(compile_statement("carried 1", 'o', EVENTS_TABLE), 0);
    EXPECT_TRUE(used_slots(db.events[1]).empty());  // carried is no action
}

TEST_F(Rules, TableHoldsAtMost32767Records) {
    db.events.resize(LIST_TABLE_LIMIT - 1);
    EXPECT_EQ(compile_rule_line("quit", EVENTS_TABLE), 0);
    EXPECT_EQ(event_count(), LIST_TABLE_LIMIT);
    EXPECT_EQ(compile_rule_line("quit", EVENTS_TABLE), -1);
    EXPECT_EQ(compile_rule_line("{", EVENTS_TABLE), -1);
    EXPECT_EQ(compile_rule_line("if dark", EVENTS_TABLE), -1);
    EXPECT_EQ(compile_rule_line("", EVENTS_TABLE), 2);  // nothing to append is not an error
    EXPECT_EQ(event_count(), LIST_TABLE_LIMIT);
    EXPECT_EQ(compile_rule_line("}", ACTIONS_TABLE), 0);  // the other table is separate
}

// While a source is read, rule lines look words up through indexes of the
// tables read so far; each record must come out as the same line compiled
// alone, by the walk through the tables in order. The words cover synonyms,
// a word defined twice, case, names cut at 8 characters, a variable named
// like a verb; a word defined only after the rule is not known to it.
TEST_F(CompilerTest, RuleLinesInASourceFindTheWordsTheTablesGiveInOrder) {
    const char* rules[] = {"if verb open noun lamp", "if verb OPEN noun LANTERNS", "if verb unlock noun lanternx",
                           "if noun2 score noun3 Key", "if verb shut anynoun keys", "if gt counter 1 counter",
                           "if verb counter", "if noun lantern", "if noun2 open", "then set COUNTERS 4 add score 2",
                           "then mchoiche turns 3 bchoiche lamp"};
    std::string source =
        "[Vars]\nscore,turns,counterset,open\n[Verbs]\n#30,open,unlock\n#31,OPEN,shut\n#32,counter\n"
        "[Nouns]\n#5,lamp,lantern\n#6,LANTERNs,lanternz\n#7,key,keys\n#8,lamp\n[Events]\n";
    for (const char* rule : rules) source += std::string(rule) + "\n";
    source += "if verb later noun later\n[Verbs]\n#33,later\n[Nouns]\n#9,later\n";
    ASSERT_EQ(read_text(source).result, SOURCE_CLEAN);
    std::vector<statement_record> read = db.events;
    ASSERT_EQ(read.size(), sizeof rules / sizeof rules[0] + 1);
    EXPECT_EQ(read.back().arg1[0], 0);
    EXPECT_EQ(read.back().arg1[1], 0);
    read.pop_back();
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(rules[i]);
        db.events.clear();
        ASSERT_EQ(compile_rule_line(rules[i], EVENTS_TABLE), LINE_ACCEPTED);
        const statement_record& alone = db.events[0];
        EXPECT_EQ(read[i].line_kind, alone.line_kind);
        EXPECT_EQ(std::memcmp(read[i].opcodes, alone.opcodes, sizeof alone.opcodes), 0);
        EXPECT_EQ(std::memcmp(read[i].arg1, alone.arg1, sizeof alone.arg1), 0);
        EXPECT_EQ(std::memcmp(read[i].arg2, alone.arg2, sizeof alone.arg2), 0);
    }
}

}  // namespace
