// SPDX-License-Identifier: GPL-2.0-or-later
// Resetting the database and growing its numbered tables.
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace {

using Tables = FreshDatabase;

// Every setting first gets a value other than its default, so the checks after the reset cannot
// pass by accident.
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
    // "five" fills offsets 1 to 5, so "north" lands at 6. The fixture clears the directions itself
    // because the reset does not; a non-zero entry afterwards can only come from this line.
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
    EXPECT_NE(db.directions[0], 0u) << "the directions table is left alone";
    // The cursor restarts at 1, not 0, because offset 0 stands for "no text" in every text_ref
    // field.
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

TEST_F(Tables, GrowingCreatesSkippedRecordsWithDefaultsAndNeverShrinks) {
    // The argument is the highest index, not a size: this makes six records, 0 to 5.
    grow_table(db.locations, 5);
    ASSERT_EQ(highest_location(), 5);
    for (const location_record& l : db.locations) {
        EXPECT_EQ(l.name, 0u);
        EXPECT_EQ(l.picture, 0u);
        EXPECT_EQ(l.description, 0u);
        EXPECT_EQ(l.flags, 0);
        // Unlike the exits, the light override does not start as NO_OVERRIDE. A new location is
        // lit whatever its flags say until this field is changed, so code that wants LOC_DARK to
        // count must set it.
        EXPECT_EQ(l.light_override, 1);
        for (int k = 0; k < DIRECTION_COUNT; ++k) {
            EXPECT_EQ(l.exits[k], 0);
            EXPECT_EQ(l.current_exits[k], NO_OVERRIDE);
        }
    }
    // Asking for a lower index than the table already has is a no-op, so records may be created in
    // any order.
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
        EXPECT_EQ(o.current_location, NO_OVERRIDE);
    }
    grow_table(db.shows, 2);
    EXPECT_EQ(db.shows[2].text, 0u);
    EXPECT_EQ(db.shows[2].picture, 0u);
    grow_table(db.messages, 4);
    EXPECT_EQ(highest_message(), 4);
    EXPECT_EQ(db.messages[3], 0u);
}

}  // namespace

namespace {

// A rule table hands back every record exactly as it was put in, whatever
// its slots hold: gaps, arguments under blank opcodes, all sixteen used or
// none; shortening it and changing a kind touch only what they should.
TEST(RuleTable, RecordsReadBackExactly) {
    std::vector<statement_record> records(5);
    records[0].line_kind = 'c';
    // Opcodes are signed: -99 must come back as -99.
    records[0].opcodes[0] = int8_t(-'c');
    records[0].arg1[0] = 7;
    records[1].opcodes[3] = 'o';  // a gap before it
    records[1].arg2[15] = -1;     // an argument under a blank opcode, last slot
    for (int i = 0; i < OPCODE_SLOTS; ++i) records[2].opcodes[i] = '+', records[2].arg1[i] = int16_t(i), records[2].arg2[i] = int16_t(-i);
    records[3].line_kind = '{';
    records[4].arg1[0] = 300;  // nothing but an argument
    rule_table table = records;
    ASSERT_EQ(table.size(), records.size());
    // Compares member by member, since a memcmp over whole records would also compare any padding
    // bytes.
    auto same = [](const statement_record& a, const statement_record& b) {
        return a.line_kind == b.line_kind && std::memcmp(a.opcodes, b.opcodes, sizeof a.opcodes) == 0 &&
               std::memcmp(a.arg1, b.arg1, sizeof a.arg1) == 0 && std::memcmp(a.arg2, b.arg2, sizeof a.arg2) == 0;
    };
    for (size_t i = 0; i < records.size(); ++i) {
        // same() yields only true or false, so the trace supplies the index of the record that
        // failed.
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(table[i], records[i]));
        // Reads single slots by index as well, blank ones included, so access by slot is checked
        // apart from the whole-record compare.
        for (int slot = 0; slot < OPCODE_SLOTS; ++slot) {
            EXPECT_EQ(table[i].opcodes[slot], records[i].opcodes[slot]);
            EXPECT_EQ(table[i].arg2[slot], records[i].arg2[slot]);
        }
    }
    // A record with only a line kind uses no slots, and record 0, with its one opcode, uses one.
    EXPECT_EQ(table[3].count, 0);
    EXPECT_EQ(table[0].count, 1);

    // Record 2 has all sixteen slots filled, so a change of kind that spilled into its neighbour
    // would show there.
    table.set_kind(1, 'x');
    EXPECT_EQ(table[1].line_kind, 'x');
    EXPECT_TRUE(same(table[2], records[2]));
    // Cuts away the full record 2 and then appends in its place. The new record holds a single
    // argument, so anything left over from the old one would show up in the compare.
    table.resize(2);
    table.push_back(records[4]);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_TRUE(same(table.back(), records[4]));
    EXPECT_TRUE(same(table[0], records[0]));
    // Growing from 3 to 5 adds records 3 and 4, which must equal a default statement_record
    // although both indexes held other data before the cut.
    table.resize(5);
    EXPECT_TRUE(same(table[4], statement_record{}));
    table.pop_back();
    table.clear();
    EXPECT_TRUE(table.empty());
}

}  // namespace
