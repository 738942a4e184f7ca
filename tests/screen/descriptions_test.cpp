// SPDX-License-Identifier: GPL-2.0-or-later
// What the player reads about the game: the location display with its lists
// of objects and exits, darkness, the inventory, examine texts, messages,
// shows and the debug query.
#include "screen/text_screen.h"

namespace {

using namespace text_test;

// A hall (location 1) with a key and a lamp, a dark cellar (2) and the
// darkness location 0.
struct Descriptions : TextScreen {
    void SetUp() override {
        // The base class's set-up has to be called by hand, as this one overrides it, and comes
        // first because the rest fills in the database.
        TextScreen::SetUp();
        // 7 answers an examine without a text, 11 and 12 open the lists of objects seen and
        // carried, 13 follows a worn object, 14 stands for an empty inventory and 19 opens the
        // exits.
        set_sysmsg(7, "Nothing special.");
        set_sysmsg(11, "You see:");
        set_sysmsg(12, "You carry:");
        set_sysmsg(13, " (worn)");
        set_sysmsg(14, "nothing.");
        set_sysmsg(19, "Exits:");
        // The index of a direction is also its index in a location's exits, so exits[0] leads
        // north.
        db.directions[0] = add("north");
        db.directions[1] = add("south");
        db.directions[2] = add("east");
        add_location(0, "Darkness", "It is pitch dark.").picture = add("dark.png");
        add_location(1, "Hall", "A long hall.").picture = add("hall.png");
        add_location(2, "Cellar", "Damp walls.").flags = LOC_DARK;
        // Number 2 is left free between the two objects; several tests put their own there.
        add_object(1, "key", 1);
        add_object(3, "lamp", 1);
        db.ShowExits = 1;
        db.player_location = 1;
    }
};

// The exits are set east first but listed by direction number, north first. The location's name
// has a place of its own at (4, 260), while the description's lines start at (388, 4) and follow
// 16 apart.
TEST_F(Descriptions, LocationBlockWithObjectsAndExits) {
    db.locations[1].exits[2] = 5;  // east
    db.locations[1].exits[0] = 4;  // north
    EXPECT_EQ(show_location(1, 1), 0);
    EXPECT_EQ(text_at(4, 260), "Hall");
    EXPECT_EQ(text_at(388, 4), "A long hall.");
    EXPECT_EQ(text_at(388, 20), "You see: key, lamp.");
    EXPECT_EQ(text_at(388, 36), "Exits: north, east.");
    EXPECT_EQ(last_picture, db.locations[1].picture);
    EXPECT_EQ(transcript(), "\nHall\nA long hall.\nYou see: key, lamp.\nExits: north, east.\n");
}

// An exit exists but ShowExits is off, and both objects are elsewhere. An empty list leaves out
// its whole line, opening words included.
TEST_F(Descriptions, OnlyTheDescriptionWithoutObjectsOrShownExits) {
    db.ShowExits = 0;
    db.locations[1].exits[0] = 4;
    db.objects[1].current_location = 2;
    db.objects[3].current_location = LOC_CARRIED;
    show_location(1, 1);
    EXPECT_EQ(transcript(), "\nHall\nA long hall.\n");
}

// The cellar has an exit, an object and a picture of its own, and none of them may show:
// everything but the darkness location's own name, text and picture is withheld.
TEST_F(Descriptions, DarknessStandsInForTheLocation) {
    db.locations[2].exits[0] = 1;
    db.objects[1].current_location = 2;
    db.locations[2].picture = add("cellar.png");
    show_location(2, 1);
    EXPECT_EQ(last_picture, db.locations[0].picture);
    EXPECT_EQ(transcript(), "\nDarkness\nIt is pitch dark.\n");
}

// The lamp needs both the flag and to be with the player here. As a carried object it is not
// listed among those seen.
TEST_F(Descriptions, ALightMakesTheCellarVisible) {
    db.objects[3].flags = OBJ_LIGHT;
    db.objects[3].current_location = LOC_CARRIED;
    show_location(2, 1);
    EXPECT_EQ(transcript(), "\nCellar\nDamp walls.\n");
}

TEST_F(Descriptions, WithoutLocationZeroTheDescriptionRegionStaysEmpty) {
    // A name of 0 means there is no such location. The hall is not dark, yet its description is
    // left out as well; only the name and the status line remain.
    db.locations[0].name = 0;
    std::strcpy(db.StatusLine, "Turns: few");
    show_location(1, 1);
    EXPECT_EQ(text_at(4, 260), "Hall");
    EXPECT_EQ(text_at(4, 300), "Turns: few");
    EXPECT_EQ(text_at(388, 4), "");
    EXPECT_EQ(transcript(), "\nHall\nTurns: few\n");
}

TEST_F(Descriptions, CurrentExitsDecide) {
    db.locations[1].exits[2] = 5;          // east, but closed during play
    db.locations[1].current_exits[2] = 0;
    db.locations[1].current_exits[1] = 7;  // south, opened during play
    // describe_location is called directly, without show_location around it, so the test chooses
    // the region and flags itself.
    output_region = REGION_DESCRIPTION;
    output_flags = 0;
    describe_location(1);
    EXPECT_EQ(text_at(388, 36), "Exits: south.");
}

// With the display flag 0 nothing is drawn and the result is 0, even for a location without a
// name. With 1, a nameless location, a number past the table and a negative one all give -1 and
// leave the screen alone.
TEST_F(Descriptions, DisplayFlagZeroAndUnnamedLocations) {
    add_location(3, nullptr, "never shown");
    EXPECT_EQ(show_location(1, 0), 0);
    EXPECT_EQ(show_location(3, 0), 0);
    EXPECT_EQ(show_location(3, 1), -1);
    EXPECT_EQ(show_location(99, 1), -1);
    EXPECT_EQ(show_location(-4, 1), -1);
    EXPECT_EQ(text_at(4, 260), "");
    EXPECT_EQ(text_at(388, 4), "");
    EXPECT_EQ(transcript(), "");
}

TEST_F(Descriptions, StatusLineShowsTheCurrentValue) {
    add_variable("score", 7);
    std::strcpy(db.StatusLine, "Score %score%");
    show_location(1, 1);
    EXPECT_EQ(text_at(4, 300), "Score 7");
    // StatusLine keeps the text %score% and the value is put in at each display, so changing the
    // variable is enough.
    db.variables[1].value = 8;
    show_location(1, 1);
    EXPECT_EQ(text_at(4, 300), "Score 8");
    // A status line that fills its field is cut where the region ends.
    std::memset(db.StatusLine, 'S', sizeof db.StatusLine - 1);
    // The last byte of the field was left alone, as it ends the string.
    show_location(1, 1);
    EXPECT_EQ(text_at(4, 300), std::string(47, 'S'));
}

TEST_F(Descriptions, InventoryLines) {
    // The first call finds nothing carried and prints message 14. Later worn and carried objects
    // share one list in order of their numbers, and only the worn one is marked.
    EXPECT_EQ(show_inventory(), 0);
    add_object(2, "cloak", LOC_WORN);
    db.objects[3].current_location = LOC_CARRIED;
    show_inventory();
    EXPECT_EQ(transcript(), "You carry: nothing.\nYou carry: cloak (worn), lamp.\n");
}

// An absent opening message is left out with the blank after it; nameless
// objects and directions are left out of the lists rather than shown as gaps.
TEST_F(Descriptions, AbsentEntriesInComposedLines) {
    db.system_messages[11] = 0;
    db.system_messages[19] = 0;
    db.system_messages[13] = 0;
    db.system_messages[12] = 0;
    db.directions[1] = 0;
    db.locations[1].exits[1] = 2;  // the nameless south
    db.locations[1].exits[2] = 3;
    // A missing name and an empty one are two cases, and both must be skipped without leaving a
    // comma behind.
    add_object(2, nullptr, 1);
    add_object(4, "", 1);
    add_object(5, "hat", LOC_WORN);
    show_location(1, 1);
    show_inventory();
    // With message 14 gone too and the hat put away, nothing is left to say, and the second call
    // prints no line at all.
    db.system_messages[14] = 0;
    db.objects[5].current_location = 0;
    show_inventory();
    EXPECT_EQ(transcript(), "\nHall\nA long hall.\nkey, lamp.\neast.\nhat.\n");
}

TEST_F(Descriptions, ComposedLineIsCutAtItsBuffer) {
    std::string expected = "You carry:";
    // Numbers 1 and 3 replace the fixture's key and lamp. Each name has 34 characters, so the full
    // line would be 10 + 60 * 36 - 1 = 2169 long, about twice what fits.
    for (int i = 1; i <= 60; ++i) {
        std::string name = "object-number-" + std::to_string(100 + i) + "-with-a-long-name";
        add_object(i, name.c_str(), LOC_CARRIED);
        expected += (i == 1 ? " " : ", ") + name;
    }
    show_inventory();
    // The screen wraps the long line at blanks, so the transcript's lines are joined with one
    // blank each before comparing.
    std::istringstream lines(transcript());
    std::string joined;
    for (std::string line; std::getline(lines, line);) joined += (joined.empty() ? "" : " ") + line;
    // 1023 characters are kept, which leaves one byte of 1024 for the ending zero. A blank right
    // at the cut would be lost in wrapping, so it is dropped here too.
    expected = expected.substr(0, 1023);
    while (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(joined, expected);
}

TEST_F(Descriptions, Examine) {
    db.objects[1].examine_text = add("A small brass key.");
    add_object(2, nullptr, 1);
    EXPECT_EQ(show_examine(1), 0);
    EXPECT_EQ(show_examine(3), 0);  // no examine text: system message 7
    EXPECT_EQ(show_examine(2), -1);
    EXPECT_EQ(show_examine(40), -1);
    EXPECT_EQ(show_examine(-1), -1);
    db.system_messages[7] = 0;
    // Without message 7 the call still succeeds but prints nothing, so the transcript has two
    // lines, not three.
    EXPECT_EQ(show_examine(3), 0);
    EXPECT_EQ(transcript(), "A small brass key.\nNothing special.\n");
}

TEST_F(Descriptions, MessagesSystemMessagesAndShows) {
    grow_table(db.messages, 2);
    db.messages[2] = add("Message two.");
    set_sysmsg(31, "Slot 31.");
    grow_table(db.shows, 3);
    // Show 1 has a text but no picture, which is enough for nothing of it to appear; show 2 stays
    // empty.
    db.shows[1] = show_record{add("Hidden: no picture."), 0};
    db.shows[3] = show_record{add("Welcome!"), add("intro.png")};
    for (int n : {2, 1, 0, -1, 3, 32767}) show_game_message(n);
    for (int n : {31, 0, 32, -1, 1000}) show_sysmsg(n);
    // Show 3 is followed by refused numbers, which must leave its picture in place.
    for (int n : {1, 3, 2, 4, -1}) display_show(n);
    EXPECT_EQ(output_region, REGION_CONVERSATION);
    EXPECT_EQ(output_flags, DRAW_CONVERSATION);
    EXPECT_EQ(last_picture, db.shows[3].picture);
    EXPECT_EQ(transcript(), "Message two.\nSlot 31.\nWelcome!\n");
}

TEST_F(Descriptions, DebugQueries) {
    add_variable("a", 1);
    add_variable("b", 2);
    add_variable("c", 3);
    add_variable("d", 4);
    add_variable("e", 9);
    add_object(5, "coin", 3);
    // This is the 2 in "Objects 2 / 5". The 5 does not come from the coin's number: the next test
    // gets it without a coin. A query without a readable number counts as 0, and numbers outside
    // the tables are answered with zeros.
    db.carried_count = 2;
    const struct {
        const char* line;
        int result;
        const char* answer;
    } cases[] = {
        {"%", 1, "Location 1, Objects 2 / 5"},
        {"%0", 1, "Location 1, Objects 2 / 5"},
        {"%5", 1, "Obj. 5 is 3, Flag 5 = 9"},
        {"% +3", 1, "Obj. 3 is 1, Flag 3 = 3"},
        {"%99", 1, "Obj. 99 is 0, Flag 99 = 0"},
        {"%-2", 1, "Obj. -2 is 0, Flag -2 = 0"},
        {"%abc", 1, "Location 1, Objects 2 / 5"},
    };
    for (const auto& c : cases) {
        output_region = REGION_CONVERSATION;
        output_flags = DRAW_CONVERSATION;
        EXPECT_EQ(debug_command(c.line), c.result) << c.line;
        EXPECT_EQ(text_at(4, BOTTOM_Y), c.answer) << c.line;
    }
    // This puts a known line at the bottom, which lines without "%" must leave there while
    // returning 0.
    say("last");
    EXPECT_EQ(debug_command("look"), 0);
    EXPECT_EQ(debug_command(""), 0);
    EXPECT_EQ(text_at(4, BOTTOM_Y), "last");
}

TEST_F(Descriptions, DebugAnswerReplacesTheTypedQuery) {
    say("before");
    push_keys("%0\n");
    char line[128];
    // 127 characters at most, so that the array of 128 has room for the ending zero.
    read_command(line, 127);
    debug_command(line);
    // "before" is still directly above the answer, so the typed %0 kept no line of its own; it is
    // missing from the transcript as well.
    EXPECT_EQ(text_at(4, ABOVE_BOTTOM_Y), "before");
    EXPECT_EQ(text_at(4, BOTTOM_Y), "Location 1, Objects 0 / 5");
    EXPECT_EQ(transcript(), "before\nLocation 1, Objects 0 / 5\n");
}

}  // namespace
