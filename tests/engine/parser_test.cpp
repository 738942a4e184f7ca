// SPDX-License-Identifier: GPL-2.0-or-later
// The command parser: verbs, nouns and the words it skips.
#include <gtest/gtest.h>

#include "database/database_fixture.h"
#include "engine/engine.h"

namespace {

struct Parser : FreshDatabase {
    void SetUp() override {
        FreshDatabase::SetUp();
        add_word(db.verbs, "take", 14);
        add_word(db.verbs, "get", 14);
        add_word(db.verbs, "north", 1);
        add_word(db.verbs, "lanterns", 30);  // exactly 8 characters: no terminator
        add_word(db.verbs, "put", 40);
        add_word(db.verbs, "take", 9);       // a later duplicate is never found
        add_word(db.nouns, "lamp", 3);
        add_word(db.nouns, "key", 4);
        add_word(db.nouns, "box", 5);
        add_word(db.nouns, "clock", 6);
        add_word(db.nouns, "table", 7);
        add_word(db.nouns, "o", 8);
    }
};

TEST_F(Parser, VerbAndNouns) {
    struct Case {
        const char* line;
        int count, verb, noun1, noun2, noun3;
    } cases[] = {
        {"take lamp", 2, 14, 3, 0, 0},
        {"take the lamp", 2, 14, 3, 0, 0},         // unknown words are skipped
        {"please take lamp", 2, 14, 3, 0, 0},      // so are words before the verb
        {"GET Lamp", 2, 14, 3, 0, 0},              // case of A-Z ignored
        {"lamp", 0, 0, 0, 0, 0},                   // nouns only after a verb
        {"lamp take key", 2, 14, 4, 0, 0},
        {"put key in box on table", 4, 40, 4, 5, 7},
        {"put key box table lamp", 4, 40, 4, 5, 7},  // a fourth noun is not read
        {"take take lamp", 2, 14, 3, 0, 0},        // after the verb a verb word is no noun
        {"north", 1, 1, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"   ", 0, 0, 0, 0, 0},
        {"xyzzy", 0, 0, 0, 0, 0},
        {"  take    lamp  ", 2, 14, 3, 0, 0},      // runs of blanks count once
        {"take o'clock", 3, 14, 8, 6, 0},          // apostrophes separate words
        {"take''lamp", 2, 14, 3, 0, 0},
        {"take lamp\rkey", 2, 14, 3, 0, 0},        // the line ends at CR or LF
        {"take\nlamp", 1, 14, 0, 0, 0},
        {"lanternsXYZ lamp", 2, 30, 3, 0, 0},      // 8 significant characters
        {"lantern lamp", 0, 0, 0, 0, 0},           // shorter than the entry: no match
        {"ta lamp", 0, 0, 0, 0, 0},
        {"take lampshade", 1, 14, 0, 0, 0},
        {"take averyveryverylongwordindeedthatgoesonandon lamp", 2, 14, 3, 0, 0},
    };
    for (const Case& c : cases) {
        parsed_command out;
        out.verb = out.noun1 = out.noun2 = out.noun3 = 99;  // must all be reset
        EXPECT_EQ(parse_command(c.line, &out), c.count) << c.line;
        EXPECT_EQ(out.verb, c.verb) << c.line;
        EXPECT_EQ(out.noun1, c.noun1) << c.line;
        EXPECT_EQ(out.noun2, c.noun2) << c.line;
        EXPECT_EQ(out.noun3, c.noun3) << c.line;
    }
}

// Punctuation at the end of a word the vocabulary does not know is dropped;
// a word the vocabulary knows as typed keeps its meaning.
TEST_F(Parser, TrailingPunctuationOfUnknownWords) {
    add_word(db.verbs, "?", 18);
    add_word(db.nouns, "key.", 9);
    struct Case {
        const char* line;
        int count, verb, noun1, noun2;
    } cases[] = {
        {"take lamp.", 2, 14, 3, 0},
        {"take lamp, please", 2, 14, 3, 0},
        {"take lamp!?", 2, 14, 3, 0},            // a run of marks goes as a whole
        {"take: box; table", 3, 14, 5, 7},
        {"north.", 1, 1, 0, 0},
        {"TAKE LAMP.", 2, 14, 3, 0},
        {"take key.", 2, 14, 9, 0},              // known as typed: not the key
        {"take key", 2, 14, 4, 0},
        {"?", 1, 18, 0, 0},                      // a verb made of a mark
        {"take ... lamp", 2, 14, 3, 0},          // marks alone are no word
        {"take .lamp", 1, 14, 0, 0},             // only the end of a word
        {"take la.mp", 1, 14, 0, 0},
        {"take lamp-", 1, 14, 0, 0},             // not one of the marks
        {"lanternsXYZ. lamp", 2, 30, 3, 0},      // past 8 characters it never mattered
    };
    for (const Case& c : cases) {
        parsed_command out;
        EXPECT_EQ(parse_command(c.line, &out), c.count) << c.line;
        EXPECT_EQ(out.verb, c.verb) << c.line;
        EXPECT_EQ(out.noun1, c.noun1) << c.line;
        EXPECT_EQ(out.noun2, c.noun2) << c.line;
    }
}

TEST_F(Parser, LeavesTheLineUnchanged) {
    char line[] = "take o'clock.\r\n";
    parsed_command out;
    parse_command(line, &out);
    EXPECT_STREQ(line, "take o'clock.\r\n");
}

TEST_F(Parser, EmptyVocabularyRecognisesNothing) {
    db.verbs.clear();
    db.nouns.clear();
    parsed_command out;
    EXPECT_EQ(parse_command("take lamp", &out), 0);
    EXPECT_EQ(out.verb, 0);
    EXPECT_EQ(out.noun1, 0);
}

}  // namespace
