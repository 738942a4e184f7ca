// SPDX-License-Identifier: GPL-2.0-or-later
// The rule language's one definition: the compiler's keyword tables and the
// engine's handler tables must name the same opcodes.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"

namespace {

// Gathers the distinct opcodes of a keyword table. Keywords that share a code collapse into one
// entry, and a table with a count of 0 gives an empty set.
std::set<int> codes_of(keyword_table table) {
    std::set<int> codes;
    for (int i = 0; i < table.count; ++i) codes.insert(table.keywords[i].code);
    return codes;
}

TEST(RuleLanguage, EveryKeywordHasAHandlerAndEveryHandlerAKeyword) {
    struct Kind {
        const char* what;
        keyword_table table;
        // Held as a function pointer so one loop can check both kinds, each against its own table,
        // since a letter may mean different things in each: 'c' is both COND_CARRIED and
        // ACT_CREATE.
        bool (*has_handler)(int);
    } kinds[] = {
        {"conditions", keywords_of_kind(KIND_IF), condition_has_test},
        {"actions", keywords_of_kind(KIND_ACTION), action_has_effect},
    };
    for (const Kind& k : kinds) {
        std::set<int> keyword_codes = codes_of(k.table);
        for (int code : keyword_codes)
            EXPECT_TRUE(k.has_handler(code)) << k.what << ": keyword code '" << char(code) << "' has no handler";
        // The reverse direction has to try codes that no keyword names. Both ends are included, so
        // has_handler must also cope with -1 and OPCODE_CODES itself.
        for (int code = -1; code <= OPCODE_CODES; ++code) {
            bool has_keyword = keyword_codes.count(code) > 0;
            EXPECT_TRUE(has_keyword || !k.has_handler(code)) << k.what << ": handler '" << char(code) << "' has no keyword";
        }
    }
}

TEST(RuleLanguage, EveryKindHasOneFormAndTheRightTable) {
    std::set<char> kinds;
    for (const line_kind_form& form : LINE_KINDS) {
        // insert reports false for a kind already in the set, so a second form for the same kind
        // fails here.
        EXPECT_TRUE(kinds.insert(form.kind).second) << form.word;
        // The || binds before the ?:, so condition kinds and KIND_ACTION expect 1, a table with
        // keywords, and every other kind expects 0, an empty one.
        int expected = is_condition_kind(form.kind) || form.kind == KIND_ACTION ? 1 : 0;
        EXPECT_EQ(keywords_of_kind(form.kind).count > 0 ? 1 : 0, expected) << form.word;
    }
    // A new line kind must raise this number; the nine are the KIND_ entries in the letters test
    // below.
    EXPECT_EQ(kinds.size(), 9u);
}

// The compiled game file stores every line kind and opcode as these very
// letters: a renamed letter would read every stored game wrongly.
TEST(RuleLanguage, TheLettersOfTheFileFormat) {
    // Letters repeat between line kinds, conditions and actions but are unique within each group.
    // The list is kept by hand, so an opcode missing from it is not checked here.
    struct letter {
        int code;
        char stored;
    } letters[] = {
        {KIND_IF, 'c'}, {KIND_WHILE, 'w'}, {KIND_OR, '|'}, {KIND_AND, '&'}, {KIND_ACTION, 'o'},
        {KIND_BEGIN, '{'}, {KIND_FBEGIN, '/'}, {KIND_SBEGIN, '+'}, {KIND_END, '}'}, {COND_BEGIN, 'b'},
        {COND_VERB, 'v'}, {COND_NOUN, 'n'}, {COND_NOUN2, '2'}, {COND_NOUN3, '3'}, {COND_ANYNOUN, 'y'},
        {COND_MOVE, 'm'}, {COND_AT, 'a'}, {COND_EXIST, 'e'}, {COND_ISIN, 'i'}, {COND_CARRIED, 'c'},
        {COND_WORN, 'w'}, {COND_OWNED, 'o'}, {COND_HERE, 'h'}, {COND_PRESENT, 'p'}, {COND_DARK, 'd'},
        {COND_EQ, '='}, {COND_GT, '>'}, {COND_LT, '<'}, {COND_FREE, 'f'}, {COND_RANDOM, 'r'},
        {COND_CONTINUED, '+'}, {ACT_CREATE, 'c'}, {ACT_DESTROY, 'd'}, {ACT_GET, 'g'}, {ACT_WEAR, 'w'},
        {ACT_PUT, 'p'}, {ACT_MOVEALL, 'v'}, {ACT_SWAP, 's'}, {ACT_GO, 'l'}, {ACT_AT, 'a'}, {ACT_EXIT, 'e'},
        {ACT_SUBST, 't'}, {ACT_LIGHT, 'i'}, {ACT_MESSAGE, 'm'}, {ACT_SYSMSG, 'y'}, {ACT_SHOW, 'b'},
        {ACT_PAUSE, 'u'}, {ACT_QUIT, 'q'}, {ACT_SET, '='}, {ACT_ADD, '+'}, {ACT_SUB, '-'},
        {ACT_MCHOICE, '9'}, {ACT_BCHOICE, '2'}, {ACT_REDESC, 'r'}, {ACT_CLS, '_'}, {ACT_HALT, 'h'},
        {ACT_CONTINUE, 'o'}, {ACT_BREAK, '}'},
    };
    for (const letter& l : letters) EXPECT_EQ(l.code, l.stored);
}

}  // namespace
