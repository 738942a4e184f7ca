// Resetting the database and growing its numbered tables.
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace {

using Tables = FreshDatabase;

// Every table and setting gets a value other than its default first, so a field the reset forgot
// would show up below.
TEST_F(Tables, ResetEmptiesEverythingButTheDirections) {
    grow_table(db.locations, 3);
    grow_table(db.objects, 2);
    grow_table(db.messages, 1);
    grow_table(db.shows, 1);
    add_word(db.verbs, "take", 1);
    add_word(db.nouns, "lamp", 1);
    add_variable("score");
    db.events.emplace_back();
    db.actions.emplace_back();
    db.system_messages[5] = pool_append("five", 0);
    db.directions[0] = pool_append("north", 0);
    db.StartLocation = 3;
    db.MaxItems = 9;
    db.ShowExits = 0;
    db.BgColor = 4;
    db.FgColor = 2;
    db.yes_letter = 's';
    db.no_letter = 'x';
    std::strcpy(db.Prompt, "What now?");
    std::strcpy(db.ImagePath, "pics");
    std::strcpy(db.Title, "Title");
    std::strcpy(db.StatusLine, "Status");

    EXPECT_EQ(reset_database(), 0);

    // The highest number is -1 for an empty table because record 0 exists as soon as anything has
    // been grown.
    EXPECT_EQ(highest_location(), -1);
    EXPECT_EQ(highest_object(), -1);
    EXPECT_EQ(highest_message(), -1);
    EXPECT_EQ(highest_show(), -1);
    EXPECT_EQ(verb_count(), 0);
    EXPECT_EQ(noun_count(), 0);
    EXPECT_EQ(variable_count(), 0);
    EXPECT_EQ(event_count(), 0);
    EXPECT_EQ(action_count(), 0);
    for (text_ref s : db.system_messages) EXPECT_EQ(s, 0u);
    // Only the stored offset survives. The pool starts over at 1, so later texts may overwrite the
    // one it pointed to; the fixture clears this table itself for that reason.
    EXPECT_NE(db.directions[0], 0u) << "the directions table is left alone";
    // The cursor restarts at 1, not 0, since offset 0 stands for no text throughout the records.
    EXPECT_EQ(db.pool_cursor, 1u);
    EXPECT_EQ(db.StartLocation, 1);
    EXPECT_EQ(db.MaxItems, 5);
    EXPECT_EQ(db.ShowExits, 1);
    EXPECT_EQ(db.BgColor, 0);
    EXPECT_EQ(db.FgColor, 15);
    EXPECT_EQ(db.yes_letter, 'y');
    EXPECT_EQ(db.no_letter, 'n');
    EXPECT_STREQ(db.Prompt, ">");
    EXPECT_STREQ(db.ImagePath, "");
    EXPECT_STREQ(db.Title, "");
    EXPECT_STREQ(db.StatusLine, "");
    EXPECT_EQ(pool_append("first", 0), 1u);
}

// The argument is the highest number wanted, not a size: growing to 5 makes six records, 0 to 5.
// Numbers that are skipped must be usable as they are, so the defaults matter.
TEST_F(Tables, GrowingCreatesSkippedRecordsWithDefaultsAndNeverShrinks) {
    grow_table(db.locations, 5);
    ASSERT_EQ(highest_location(), 5);
    for (const location_record& l : db.locations) {
        EXPECT_EQ(l.name, 0u);
        EXPECT_EQ(l.picture, 0u);
        EXPECT_EQ(l.description, 0u);
        EXPECT_EQ(l.flags, 0);
        // A new location is lit whatever its flags say, until this is set to NO_OVERRIDE or 0.
        EXPECT_EQ(l.light_override, 1);
        for (int k = 0; k < DIRECTION_COUNT; ++k) {
            EXPECT_EQ(l.exits[k], 0);
            // The two defaults differ on purpose of meaning: exit 0 leads nowhere, while
            // NO_OVERRIDE defers to that exit. A 0 here would block exits filled in later.
            EXPECT_EQ(l.current_exits[k], NO_OVERRIDE);
        }
    }
    // Asking for a lower number than the table already holds leaves it at 5, so records may arrive
    // in any order.
    grow_table(db.locations, 2);
    EXPECT_EQ(highest_location(), 5);

    grow_table(db.objects, 3);
    ASSERT_EQ(highest_object(), 3);
    for (const object_record& o : db.objects) {
        EXPECT_EQ(o.name, 0u);
        EXPECT_EQ(o.examine_text, 0u);
        EXPECT_EQ(o.initial_location, 0);
        EXPECT_EQ(o.flags, 0);
        EXPECT_EQ(o.noun, 0);
        // Without an override the object is found at its initial location.
        EXPECT_EQ(o.current_location, NO_OVERRIDE);
    }
    grow_table(db.shows, 2);
    EXPECT_EQ(db.shows[2].text, 0u);
    EXPECT_EQ(db.shows[2].picture, 0u);
    grow_table(db.messages, 4);
    EXPECT_EQ(highest_message(), 4);
    // Messages are bare text offsets, so a skipped one is simply 0.
    EXPECT_EQ(db.messages[3], 0u);
}

}  // namespace
