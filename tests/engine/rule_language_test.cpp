// The rule language's one definition: the compiler's keyword tables and the
// engine's handler tables must name the same opcodes.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"

namespace {

// Collects the distinct codes of a table, so two keywords that share a code count once.
std::set<int> codes_of(keyword_table table) {
    std::set<int> codes;
    for (int i = 0; i < table.count; ++i) codes.insert(table.keywords[i].code);
    return codes;
}

TEST(RuleLanguage, EveryKeywordHasAHandlerAndEveryHandlerAKeyword) {
    struct Kind {
        const char* what;
        keyword_table table;
        bool (*has_handler)(int);
    } kinds[] = {
        {"conditions", keywords_of_kind(KIND_IF), condition_has_test},
        {"actions", keywords_of_kind(KIND_ACTION), action_has_effect},
    };
    for (const Kind& k : kinds) {
        std::set<int> keyword_codes = codes_of(k.table);
        for (int code : keyword_codes)
            EXPECT_TRUE(k.has_handler(code)) << k.what << ": keyword code '" << char(code) << "' has no handler";
        // Starts at -1 and includes OPCODE_CODES itself, so a handler test that accepts either of
        // these edge values without a keyword fails too.
        for (int code = -1; code <= OPCODE_CODES; ++code) {
            bool has_keyword = keyword_codes.count(code) > 0;
            // Fails only for a handler without a keyword; the loop above covers the opposite
            // direction.
            EXPECT_TRUE(has_keyword || !k.has_handler(code)) << k.what << ": handler '" << char(code) << "' has no keyword";
        }
    }
}

TEST(RuleLanguage, EveryKindHasOneFormAndTheRightTable) {
    std::set<char> kinds;
    for (const line_kind_form& form : LINE_KINDS) {
        // insert() yields false in .second for a kind already in the set, so a kind listed twice
        // in LINE_KINDS fails here.
        EXPECT_TRUE(kinds.insert(form.kind).second) << form.word;
        // The || binds tighter than ?:, so condition kinds and KIND_ACTION expect 1, a non-empty
        // table, and other kinds expect 0.
        int expected = is_condition_kind(form.kind) || form.kind == KIND_ACTION ? 1 : 0;
        EXPECT_EQ(keywords_of_kind(form.kind).count > 0 ? 1 : 0, expected) << form.word;
    }
    // A kind added to LINE_KINDS or removed from it needs this number changed as well.
    EXPECT_EQ(kinds.size(), 9u);
}

}  // namespace
