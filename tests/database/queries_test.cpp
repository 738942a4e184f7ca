// SPDX-License-Identifier: GPL-2.0-or-later
// Lookups by name, darkness and the carried count.
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace {

using Queries = FreshDatabase;

// The answer 0 does double duty: it is the index of the placeholder record and also means "not
// found". That is why "^foobar^" gives 0 although it is stored. Only the first eight characters of
// the searched word count, so "longnamesake" is cut to "longname" and finds slot 3, while
// "longnam" and "scor" are too short to match.
TEST_F(Queries, VariablesMatchInEightCharactersAndSlotZeroIsNeverFound) {
    EXPECT_EQ(find_variable("score"), 0) << "no variables at all";
    add_variable("score");
    add_variable("Score2");
    add_variable("longname");  // exactly 8 characters: no terminator in the field
    add_variable("score");     // a later duplicate is never found
    struct Case {
        const char* word;
        int16_t slot;
    } cases[] = {
        {"SCORE", 1}, {"score", 1}, {"SCORE2", 2}, {"score2x", 0}, {"scor", 0},
        {"^foobar^", 0}, {"LONGNAME", 3}, {"longnamesake", 3}, {"longnam", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(find_variable(c.word), c.slot) << c.word;
}

// Verbs and nouns are separate tables, so "lamp" can be verb 4 and noun 12 at once. The search
// stops at the first hit: "take" gives 7, not the 9 added later. A stored word shorter than eight
// characters must match in full, hence "lamps" finds nothing, while "lanterns1" still matches
// "lanterns" on eight.
TEST_F(Queries, VocabularyFirstMatchWinsAndSynonymsShareNumbers) {
    add_word(db.verbs, "take", 7);
    add_word(db.verbs, "get", 7);
    add_word(db.verbs, "take", 9);
    add_word(db.verbs, "lanterns", 3);
    add_word(db.verbs, "lamp", 4);
    add_word(db.nouns, "lamp", 12);
    struct Case {
        const char* word;
        int16_t verb;
        int16_t noun;
    } cases[] = {
        {"take", 7, 0}, {"GET", 7, 0}, {"tak", 0, 0},
        {"lanterns1", 3, 0}, {"LANTERNS", 3, 0}, {"lantern", 0, 0},
        {"lamp", 4, 12}, {"lamps", 0, 0}, {"la", 0, 0}, {"xyzzy", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_verb_number(c.word), c.verb) << c.word;
        EXPECT_EQ(find_noun_number(c.word), c.noun) << c.word;
    }
}

// One location (number 1) and one object whose position and light decide.
TEST_F(Queries, DarknessFollowsOverrideFlagsAndLightSources) {
    struct Case {
        const char* what;
        int16_t flags;
        int16_t light_override;
        bool has_object;
        bool named;
        int16_t object_flags;
        int16_t initial;
        int16_t current;
        int dark;
    } cases[] = {
        {"dark by its flags", LOC_DARK, NO_OVERRIDE, false, true, 0, 0, NO_OVERRIDE, 1},
        {"lit by its flags", 0, NO_OVERRIDE, false, true, 0, 0, NO_OVERRIDE, 0},
        {"override 1 lights whatever the flags", LOC_DARK, 1, false, true, 0, 0, NO_OVERRIDE, 0},
        {"override 0 darkens whatever the flags", 0, 0, false, true, 0, 0, NO_OVERRIDE, 1},
        {"light source lying here", LOC_DARK, NO_OVERRIDE, true, true, OBJ_LIGHT, 1, NO_OVERRIDE, 0},
        {"light source carried", LOC_DARK, NO_OVERRIDE, true, true, OBJ_LIGHT, LOC_CARRIED, NO_OVERRIDE, 0},
        {"light source worn", LOC_DARK, NO_OVERRIDE, true, true, OBJ_LIGHT, 2, LOC_WORN, 0},
        {"unnamed light source carried", LOC_DARK, NO_OVERRIDE, true, false, OBJ_LIGHT, LOC_CARRIED, NO_OVERRIDE, 0},
        {"light source elsewhere", LOC_DARK, NO_OVERRIDE, true, true, OBJ_LIGHT, 2, NO_OVERRIDE, 1},
        {"light source moved away", LOC_DARK, NO_OVERRIDE, true, true, OBJ_LIGHT, 1, 2, 1},
        {"no light bit", LOC_DARK, NO_OVERRIDE, true, true, OBJ_TAKEABLE, LOC_CARRIED, NO_OVERRIDE, 1},
        {"override 0 with a light source here", 0, 0, true, true, OBJ_LIGHT, 1, NO_OVERRIDE, 0},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty database. Since grow_table never shrinks a table, the
        // records of one row would otherwise still be there in the next.
        SetUp();
        // The argument is the highest index wanted, so locations 0 to 2 exist and the rows that
        // put the object in location 2 name a real one.
        grow_table(db.locations, 2);
        db.locations[1].flags = c.flags;
        db.locations[1].light_override = c.light_override;
        if (c.has_object) {
            grow_table(db.objects, 1);
            object_record& o = db.objects[1];
            // A name of 0 marks the object as undefined. The unnamed lamp still gives light when
            // carried, although the carried count leaves such objects out.
            o.name = c.named ? pool_append("lamp", 0) : 0;
            o.flags = c.object_flags;
            o.initial_location = c.initial;
            // NO_OVERRIDE leaves initial_location in force; anything else replaces it. With
            // initial 1 and current 2 the lamp has left location 1, which is dark again.
            o.current_location = c.current;
        }
        // The last row fixes the precedence: a light source at hand beats even light_override 0.
        EXPECT_EQ(is_dark(1), c.dark) << c.what;
    }
}

TEST_F(Queries, CountsFollowTheEffectivePosition) {
    grow_table(db.objects, 4);
    text_ref name = pool_append("thing", 0);
    // This names record 0 as well, which the expected count of 2 leaves out.
    for (object_record& o : db.objects) o.name = name;
    db.objects[1].current_location = LOC_CARRIED;
    db.objects[2].initial_location = LOC_WORN;  // no override: counts as worn
    db.objects[3].initial_location = LOC_CARRIED;
    db.objects[3].current_location = 5;         // the override wins
    db.objects[4].current_location = LOC_CARRIED;
    db.objects[4].name = 0;                     // not defined: never counted

    // Objects 1 and 2 count. Object 3 lies in location 5 and object 4 has no name.
    EXPECT_EQ(recount_carried(), 2);
    EXPECT_EQ(db.carried_count, 2);
    // The calls from here on work on one running count, so their order matters: 2 drops to 1,
    // stays 1, rises to 2, stays 2. Object 2 was already in the recount and is added again, so
    // nothing remembers which objects have been counted.
    EXPECT_EQ(uncount_object(1), 1);
    EXPECT_EQ(uncount_object(3), 1) << "lies in a location";
    EXPECT_EQ(count_object(2), 2);
    EXPECT_EQ(count_object(99), 2) << "no such object";
}

// Directions are numbered from 1 but the arrays from 0: direction 2 reads index 1. An override of
// 0 is a real value, a closed exit, and hides the 6 beneath it; only NO_OVERRIDE lets the original
// exit through.
TEST_F(Queries, EffectiveExitTakesTheOverrideUnlessUnchanged) {
    grow_table(db.locations, 1);
    db.locations[1].exits[0] = 4;
    db.locations[1].exits[1] = 6;
    db.locations[1].current_exits[1] = 0;  // closed during play
    EXPECT_EQ(effective_exit(1, 1), 4);
    EXPECT_EQ(effective_exit(1, 2), 0);
    EXPECT_EQ(effective_exit(1, 11), 0);
    EXPECT_EQ(effective_exit(7, 1), 0);
}

}  // namespace
