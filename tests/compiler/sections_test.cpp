// SPDX-License-Identifier: GPL-2.0-or-later
// The section parsers, called directly with one line each.
#include <string>
#include <vector>

#include "compiler_test_support.h"

namespace {

using Sections = CompilerTest;

// The parsers cut their line into fields, so each call gets its own copy.
int parse(int (*parser)(char*), const std::string& text) {
    // The copy needs a zero added at its end, because a vector built from the text has no
    // terminator of its own and the parsers take a plain char*.
    std::vector<char> line(text.begin(), text.end());
    line.push_back(0);
    return parser(line.data());
}

// Callers that don't care about the character set pass no pointer; the parser then gets a
// throwaway int to write to.
int system_line(const std::string& text, int* translation = nullptr) {
    std::vector<char> line(text.begin(), text.end());
    line.push_back(0);
    int unused = 0;
    return parse_system_line(line.data(), translation ? translation : &unused);
}

int verbs(char* line) { return parse_vocabulary_line(line, 0); }
int nouns(char* line) { return parse_vocabulary_line(line, 1); }

// Code 0 means the setting was taken, code 1 that it was refused and its field keeps the default:
// 1, 5, 0 and 15 for the four columns. Checking all four in each row also shows that a key changes
// no other setting.
TEST_F(Sections, SystemNumbers) {
    struct Case {
        const char* line;
        int code;
        // 65537 is 0x10001, so its low 16 bits give 1, the same as the default; only code 0 shows
        // that the line was taken. StartLocation=none is refused just like StartLocation=0, while
        // colours run from 0 to 15 and so accept a 0.
        int16_t start, max, bg, fg;
    } cases[] = {
        {"StartLocation=7", 0, 7, 5, 0, 15},
        {"startlocation=-3", 0, -3, 5, 0, 15},
        {"StartLocation=0", 1, 1, 5, 0, 15},
        {"StartLocation=none", 1, 1, 5, 0, 15},
        {"StartLocation=65537", 0, 1, 5, 0, 15},  // low 16 bits
        {"MaxItems= 12 things", 0, 1, 12, 0, 15},
        {"MaxItems=", 1, 1, 5, 0, 15},
        {"BgColor=15", 0, 1, 5, 15, 15},
        {"BgColor=16", 1, 1, 5, 0, 15},
        {"FgColor=-1", 1, 1, 5, 0, 15},
        {"FgColor=0", 0, 1, 5, 0, 0},
        {"FgColor=x", 0, 1, 5, 0, 0},  // no number reads as 0, a valid colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // gtest runs SetUp once per test, not once per row, so it is called by hand. Without it
        // the 12 of one row would still be in MaxItems when the next row expects 5.
        SetUp();
        EXPECT_EQ(system_line(c.line), c.code);
        EXPECT_EQ(db.StartLocation, c.start);
        EXPECT_EQ(db.MaxItems, c.max);
        EXPECT_EQ(db.BgColor, c.bg);
        EXPECT_EQ(db.FgColor, c.fg);
    }
}

// Boolean needs two letters, yes first and then no; a third is ignored, as in "jnx", and with only
// one neither letter changes. ShowExits takes "no" but refuses "No", so case matters in that value
// although it does not in the key.
TEST_F(Sections, SystemLettersExitsAndUnknownKeys) {
    struct Case {
        const char* line;
        int code;
        char yes, no;
        int16_t show_exits;
    } cases[] = {
        {"Boolean=sn", 0, 's', 'n', 1},
        {"BOOLEAN=jnx", 0, 'j', 'n', 1},
        {"Boolean=s", 1, 'y', 'n', 1},
        {"Boolean=", 1, 'y', 'n', 1},
        {"ShowExits=no", 0, 'y', 'n', 0},
        {"ShowExits=0", 0, 'y', 'n', 0},
        {"ShowExits=No", 1, 'y', 'n', 1},
        {"ShowExits=", 1, 'y', 'n', 1},
        {"Colour=3", 1, 'y', 'n', 1},
        {"Title", 1, 'y', 'n', 1},  // a key needs its "="
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        EXPECT_EQ(system_line(c.line), c.code);
        EXPECT_EQ(db.yes_letter, c.yes);
        EXPECT_EQ(db.no_letter, c.no);
        EXPECT_EQ(db.ShowExits, c.show_exits);
    }
    EXPECT_EQ(system_line("ShowExits=n"), 0);
    EXPECT_EQ(system_line("ShowExits=y"), 0);
    EXPECT_EQ(db.ShowExits, 1);
}

TEST_F(Sections, SystemTextsKeepTheirLengthAndTheLastValue) {
    // Long values are cut, not refused: code 0 comes back and the field holds its size less one
    // for the terminator. That is 63 of 70 characters for Title, 31 of 40 for ImagePath and 15 of
    // 16 for Prompt, which loses its last ">".
    std::string seventy(70, 't');
    EXPECT_EQ(system_line("Title=" + seventy), 0);
    EXPECT_EQ(std::string(db.Title), seventy.substr(0, 63));
    EXPECT_EQ(system_line("ImagePath=" + std::string(40, 'p')), 0);
    EXPECT_EQ(std::string(db.ImagePath), std::string(31, 'p'));
    EXPECT_EQ(system_line("Prompt=What now?  >>>>>"), 0);
    EXPECT_EQ(std::string(db.Prompt), "What now?  >>>>");
    EXPECT_EQ(system_line("statusline= Score: %score% "), 0);
    EXPECT_EQ(std::string(db.StatusLine), " Score: %score% ");
    EXPECT_EQ(system_line("Title=Short"), 0);
    EXPECT_EQ(std::string(db.Title), "Short");
    EXPECT_EQ(db.Title[6], 0);  // nothing of the longer title is left behind
    EXPECT_EQ(system_line("Prompt="), 0);
    EXPECT_EQ(std::string(db.Prompt), "");
}

TEST_F(Sections, SystemCharSetSwitchesTheTranslation) {
    int translation = 0;
    EXPECT_EQ(system_line("CharSet=windows", &translation), 0);
    EXPECT_EQ(translation, CHARSET_WINDOWS);
    EXPECT_EQ(system_line("charset=dos", &translation), 0);
    EXPECT_EQ(translation, CHARSET_NONE);
    // UTF-8 is read for "u" alone (blanks after it allowed); every other value
    // not beginning with "w" is off.
    const struct {
        const char* line;
        int translation;
    } cases[] = {
        {"CharSet=u", CHARSET_UTF8},  {"CharSet=u \t", CHARSET_UTF8}, {"CharSet=U", CHARSET_NONE},
        {"CharSet=utf-8", CHARSET_NONE}, {"CharSet=ux", CHARSET_NONE}, {"CharSet= u", CHARSET_NONE},
        {"CharSet=u x", CHARSET_NONE}, {"CharSet=", CHARSET_NONE},
    };
    for (const auto& c : cases) {
        // Each row starts from the "w" setting, so that a CHARSET_NONE in the result was written
        // by this row's line and is not left over from the row before.
        system_line("CharSet=w", &translation);
        EXPECT_EQ(system_line(c.line, &translation), 0) << c.line;
        EXPECT_EQ(translation, c.translation) << c.line;
    }
}

TEST_F(Sections, NumberedTexts) {
    struct Case {
        int (*parser)(char*);
        const char* line;
        // System messages run from 1 to 31, directions from 1 to 10 and messages from 1 to 32766.
        // Code 1 stands for a number out of range or one without a comma after it.
        int code;
    } cases[] = {
        {parse_sysmsg_line, "#1,Hello, there, you", 0},
        {parse_sysmsg_line, "#31,last", 0},
        {parse_sysmsg_line, "#0,zero", 1},
        {parse_sysmsg_line, "#32,too far", 1},
        {parse_sysmsg_line, "text", 1},
        {parse_sysmsg_line, "#5", 1},  // no "," and so no text
        {parse_direction_line, "#1,north", 0},
        {parse_direction_line, "#10,down", 0},
        {parse_direction_line, "#11,beyond", 1},
        {parse_direction_line, "north", 1},
        {parse_direction_line, "#4", 1},
        {parse_message_line, "#32766,last", 0},
        {parse_message_line, "#32767,beyond", 1},
        {parse_message_line, "#0,zero", 1},
        {parse_message_line, "#7", 1},
    };
    // No SetUp here: the rows share one database, and the checks after the loop look at what they
    // left behind together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(c.parser, c.line), c.code);
    }
    EXPECT_EQ(text_at(db.system_messages[1]), "Hello, there, you");
    EXPECT_EQ(text_at(db.system_messages[31]), "last");
    EXPECT_EQ(db.system_messages[0], 0u);
    EXPECT_EQ(db.system_messages[5], 0u);
    // Direction n sits in slot n - 1, so number 10 fills index 9. System messages and messages use
    // their number itself as the index.
    EXPECT_EQ(text_at(db.directions[0]), "north");
    EXPECT_EQ(text_at(db.directions[9]), "down");
    EXPECT_EQ(db.directions[3], 0u);
    // The refused 32767 did not grow the table, and the refused #7 left its slot at 0, which
    // stands for no text.
    EXPECT_EQ(highest_message(), 32766);
    EXPECT_EQ(db.messages[7], 0u);
}

TEST_F(Sections, RedefiningAnumberedTextReplacesIt) {
    EXPECT_EQ(parse(parse_sysmsg_line, "#3,old"), 0);
    EXPECT_EQ(parse(parse_sysmsg_line, "#3,new"), 0);
    EXPECT_EQ(text_at(db.system_messages[3]), "new");
    EXPECT_EQ(parse(parse_sysmsg_line, "#3"), 1);  // a refused line keeps the text
    EXPECT_EQ(text_at(db.system_messages[3]), "new");
}

// A line without "#" continues the text. The join adds a blank, except after a backslash, which
// stays in the text, and after the byte 0xFF, which is dropped: "break\xFF" and "glued" give
// "breakglued".
TEST_F(Sections, MessageTextLinesAreAlwaysJoined) {
    EXPECT_EQ(parse(parse_message_line, "#3,Hello"), 0);
    EXPECT_EQ(parse(parse_message_line, "world"), 0);
    EXPECT_EQ(parse(parse_message_line, "line\\"), 0);
    EXPECT_EQ(parse(parse_message_line, "break\xFF"), 0);
    EXPECT_EQ(parse(parse_message_line, "glued"), 0);
    EXPECT_EQ(highest_message(), 3);
    EXPECT_EQ(db.messages[1], 0u);
    EXPECT_EQ(text_at(db.messages[3]), "Hello world line\\break" "glued");
    // After a refused definition the text line still joins the text stored last.
    EXPECT_EQ(parse(parse_message_line, "#0,lost"), 1);
    EXPECT_EQ(parse(parse_message_line, "more"), 0);
    EXPECT_EQ(text_at(db.messages[3]), "Hello world line\\break" "glued more");
}

TEST_F(Sections, ShowsNeedAValidNumberAndAPicture) {
    // A text line needs a current show. There is none at first, and a refused number takes it away
    // again, so "nobody's" fails with code 1 instead of being added to show 2.
    EXPECT_EQ(parse(parse_show_line, "orphan"), 1);
    EXPECT_EQ(parse(parse_show_line, "#0,a.png"), 1);
    EXPECT_EQ(parse(parse_show_line, "text after a bad number"), 1);
    EXPECT_EQ(parse(parse_show_line, "#2,intro.png,ignored"), 0);
    EXPECT_EQ(parse(parse_show_line, "Long ago"), 0);
    EXPECT_EQ(parse(parse_show_line, "in a land"), 0);
    EXPECT_EQ(parse(parse_show_line, "#32768,x"), 1);
    EXPECT_EQ(parse(parse_show_line, "nobody's"), 1);
    ASSERT_EQ(highest_show(), 2);
    EXPECT_EQ(text_at(db.shows[2].picture), "intro.png");
    EXPECT_EQ(text_at(db.shows[2].text), "Long ago in a land");
    EXPECT_EQ(db.shows[1].picture, 0u);

    // Code 2 still makes the show current but leaves its text marked as
    // started: the next text line is joined to the text stored last.
    EXPECT_EQ(parse(parse_show_line, "#3"), 2);
    EXPECT_EQ(parse(parse_show_line, "far away"), 0);
    EXPECT_EQ(db.shows[3].text, 0u);
    EXPECT_EQ(text_at(db.shows[2].text), "Long ago in a land far away");
    // Shows go one number higher than messages, locations and objects, which stop at 32766.
    EXPECT_EQ(parse(parse_show_line, "#32767,end.png"), 0);
    EXPECT_EQ(highest_show(), 32767);
}

TEST_F(Sections, LocationDefinitions) {
    // The fields are number, name, picture, flags and then up to ten exits; the 12 and 13 at the
    // end would be an eleventh and a twelfth.
    EXPECT_EQ(parse(parse_location_line, "#2,Hall,hall.png,1,3,0,-4,5,6,7,8,9,10,11,12,13"), 0);
    ASSERT_EQ(highest_location(), 2);
    // This refers into the table. Defining location 5 further down makes the table grow, which may
    // move its records, so don't use the reference after that point.
    const location_record& hall = db.locations[2];
    EXPECT_EQ(text_at(hall.name), "Hall");
    EXPECT_EQ(text_at(hall.picture), "hall.png");
    EXPECT_EQ(hall.flags, 1);
    std::vector<int16_t> exits(hall.exits, hall.exits + DIRECTION_COUNT);
    EXPECT_EQ(exits, (std::vector<int16_t>{3, 0, -4, 5, 6, 7, 8, 9, 10, 11}));  // later fields are ignored
    // Defining location 2 also creates 0 and 1. Such filler records have no name, but their
    // override fields start with values other than zero.
    EXPECT_EQ(db.locations[0].name, 0u);
    EXPECT_EQ(db.locations[1].light_override, 1);
    EXPECT_EQ(db.locations[1].current_exits[9], NO_OVERRIDE);

    // Redefinition: an empty picture keeps the old one, exits not given stay.
    EXPECT_EQ(parse(parse_location_line, "#2, Hall again ,,0,9"), 0);
    EXPECT_EQ(text_at(hall.name), " Hall again ");
    EXPECT_EQ(text_at(hall.picture), "hall.png");
    EXPECT_EQ(hall.flags, 0);
    // The one exit given replaces the old 3, while exits[2] keeps the -4 of the first definition.
    EXPECT_EQ(hall.exits[0], 9);
    EXPECT_EQ(hall.exits[2], -4);

    EXPECT_EQ(parse(parse_location_line, "#5,Cellar,,0"), 0);
    EXPECT_EQ(db.locations[5].picture, 0u);
    EXPECT_EQ(db.locations[5].exits[0], 0);
    EXPECT_EQ(parse(parse_location_line, "#0,Darkness,dark.png,0"), 0);
    EXPECT_EQ(text_at(db.locations[0].name), "Darkness");
}

TEST_F(Sections, LocationRefusals) {
    struct Case {
        const char* line;
        // Code 1 is a number outside 0 to 32766; unlike objects, locations may use 0. Code 2 is a
        // line that ends before the flags, when the record already exists and is filled as far as
        // the line went.
        int code;
    } cases[] = {
        {"#-1,Void,,0", 1}, {"#32767,Void,,0", 1}, {"#7", 2},
        {"#8,Named", 2},    {"#9,Named,pic.png", 2}, {"#32766,Last,,0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(parse_location_line, c.line), c.code);
    }
    // The fields before the missing one are stored.
    EXPECT_EQ(db.locations[7].name, 0u);
    EXPECT_EQ(text_at(db.locations[8].name), "Named");
    EXPECT_EQ(text_at(db.locations[9].picture), "pic.png");
    EXPECT_EQ(highest_location(), 32766);
}

TEST_F(Sections, RecordTextsFollowTheirDefinition) {
    EXPECT_EQ(parse(parse_location_line, "description before any location"), 1);
    EXPECT_EQ(parse(parse_object_line, "examine text before any object"), 1);
    EXPECT_EQ(parse(parse_location_line, "#4,Hall,,0"), 0);
    EXPECT_EQ(parse(parse_location_line, "A long hall\\"), 0);
    EXPECT_EQ(parse(parse_location_line, "with doors."), 0);
    EXPECT_EQ(parse(parse_object_line, "#1,lamp,4,4"), 0);
    EXPECT_EQ(parse(parse_object_line, "A brass lamp."), 0);
    // Back in the locations: the line joins the text stored last, the lamp's.
    EXPECT_EQ(parse(parse_location_line, "It hums."), 0);
    EXPECT_EQ(text_at(db.locations[4].description), "A long hall\\with doors.");
    EXPECT_EQ(text_at(db.objects[1].examine_text), "A brass lamp. It hums.");
    // A refused number leaves no current record.
    EXPECT_EQ(parse(parse_object_line, "#0,ghost,1,0"), 1);
    EXPECT_EQ(parse(parse_object_line, "boo"), 1);
}

TEST_F(Sections, ObjectDefinitions) {
    ASSERT_EQ(parse(nouns, "#12,lamp,lantern"), 0);
    struct Case {
        const char* line;
        int code;
        int number;
        const char* name;
        // The fifth field may be a word or a number: "lantern" is looked up and gives 12, "40"
        // stays 40, an unknown word gives 0. Without it the object's own number is used, but only
        // if the line has its flags; the short rows for 5 and 6 keep noun 0.
        int16_t location, flags, noun;
    } cases[] = {
        {"#1,brass lamp,3,5,lantern", 0, 1, "brass lamp", 3, 5, 12},
        {"#2,key,-1,1", 0, 2, "key", -1, 1, 2},   // noun is the object's own number
        {"#3,coat,-2,3,40", 0, 3, "coat", -2, 3, 40},
        {"#4,rock,0,0,pebble", 0, 4, "rock", 0, 0, 0},  // not a noun
        {"#5,box,7", 2, 5, "box", 7, 0, 0},
        {"#6,box", 2, 6, "box", 0, 0, 0},
        {"#32766,last,1,0", 0, 32766, "last", 1, 0, 32766},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(parse_object_line, c.line), c.code);
        // Taken after the parse call, because that call may grow the table and move its records.
        const object_record& o = db.objects[size_t(c.number)];
        EXPECT_EQ(text_at(o.name), c.name);
        EXPECT_EQ(o.initial_location, c.location);
        EXPECT_EQ(o.flags, c.flags);
        EXPECT_EQ(o.noun, c.noun);
        EXPECT_EQ(o.current_location, NO_OVERRIDE);
    }
    EXPECT_EQ(parse(parse_object_line, "#32767,beyond,1,0"), 1);
    EXPECT_EQ(parse(parse_object_line, "#7"), 2);
    EXPECT_EQ(db.objects[7].name, 0u);
}

TEST_F(Sections, VocabularyLines) {
    // This makes four entries, not three: the empty word between the two commas takes slot 2 with
    // eight zero bytes.
    EXPECT_EQ(parse(verbs, "#5,take,get,,grab"), 0);
    ASSERT_EQ(verb_count(), 4);
    EXPECT_EQ(std::string(db.verbs[2].word, 8), std::string(8, '\0'));
    EXPECT_EQ(db.verbs[3].number, 5);
    EXPECT_EQ(find_verb_number("GRAB"), 5);

    // Nine characters go in and eight are kept, which fills the field. It has to be read with an
    // explicit length of 8, since a plain C string read would run past its end.
    EXPECT_EQ(parse(nouns, "#3,lanterns1"), 0);
    EXPECT_EQ(std::string(db.nouns[0].word, 8), "lanterns");  // no terminator at 8
    EXPECT_EQ(find_noun_number("lanterns"), 3);

    struct Case {
        const char* line;
        // Code 1 is a missing "#" or a number outside 1 to 32766, code 2 a valid number without a
        // word. The counts after the loop confirm that none of these lines added an entry.
        int code;
    } refused[] = {{"take", 1}, {"#0,zero", 1}, {"#32767,big", 1}, {"#-2,neg", 1}, {"#6", 2}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(verbs, c.line), c.code);
    }
    EXPECT_EQ(verb_count(), 4);
    EXPECT_EQ(noun_count(), 1);
}

TEST_F(Sections, FullVocabularyTableIsTheOneError) {
    // One slot is left: "one" takes it, "two" finds the table full and the line ends with -1.
    db.nouns.resize(LIST_TABLE_LIMIT - 1);
    EXPECT_EQ(parse(nouns, "#9,one,two,three"), -1);
    EXPECT_EQ(noun_count(), LIST_TABLE_LIMIT);
    EXPECT_EQ(std::string(db.nouns.back().word), "one");  // the words before stay
    EXPECT_EQ(parse(verbs, "#9,one"), 0);                 // the other table is separate
}

TEST_F(Sections, VariableLines) {
    EXPECT_EQ(parse(parse_variables_line, "a,b"), 0);
    EXPECT_EQ(parse(parse_variables_line, "#c, d"), 0);
    // Four names give five variables, because slot 0 belongs to the placeholder ^foobar^ and the
    // first name read gets index 1.
    ASSERT_EQ(variable_count(), 5);
    EXPECT_EQ(std::string(db.variables[0].name, 8), "^foobar^");
    EXPECT_EQ(find_variable("a"), 1);
    EXPECT_EQ(find_variable("b"), 2);
    EXPECT_EQ(find_variable("#c"), 3);  // the "#" is part of the name
    EXPECT_EQ(find_variable(" d"), 4);  // and so is the blank after a comma
    EXPECT_EQ(find_variable("^foobar^"), 0);

    // Again one slot is left, and "x" fills it. Unlike a vocabulary line, this one still returns 0
    // when "y" and "z" are dropped.
    db.variables.resize(LIST_TABLE_LIMIT - 1);
    EXPECT_EQ(parse(parse_variables_line, "x,y,z"), 0);  // full: stops silently
    EXPECT_EQ(variable_count(), LIST_TABLE_LIMIT);
    EXPECT_EQ(std::string(db.variables.back().name), "x");
}

// Every parser that stores a text reports a full pool as error 2.
TEST_F(Sections, FullPoolIsErrorTwo) {
    // The text lines below need a current record of their kind; without one they would be refused
    // with 1 and would not test the pool.
    ASSERT_EQ(parse(parse_location_line, "#1,Hall,,0"), 0);
    ASSERT_EQ(parse(parse_object_line, "#1,lamp,1,0"), 0);
    ASSERT_EQ(parse(parse_show_line, "#1,a.png"), 0);
    db.pool_cursor = POOL_SIZE - 2;  // room for one character
    struct Case {
        int (*parser)(char*);
        const char* line;
    } cases[] = {
        {parse_sysmsg_line, "#1,text"},       {parse_direction_line, "#1,north"},
        {parse_message_line, "#1,text"},      {parse_message_line, "joined"},
        {parse_show_line, "#2,pic.png"},      {parse_show_line, "show text"},
        {parse_location_line, "#2,Name,,0"},
        {parse_location_line, "description"}, {parse_object_line, "#2,name,1,0"},
        {parse_object_line, "examine text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse(c.parser, c.line), -2);
    }
    // A text that doesn't fit uses up nothing, so the two bytes are still there for "N" and its
    // terminator below.
    EXPECT_EQ(db.pool_cursor, POOL_SIZE - 2);
    // A name that fits is stored, the picture after it is not.
    EXPECT_EQ(parse(parse_location_line, "#3,N,pic.png,0"), -2);
    EXPECT_EQ(text_at(db.locations[3].name), "N");
    EXPECT_EQ(db.locations[3].picture, 0u);
}

TEST_F(Sections, ContinuationStateSurvivesUntilReset) {
    ASSERT_EQ(parse(parse_object_line, "#2,lamp,1,0"), 0);
    // The object parser may still remember number 2 although its table has just been emptied; the
    // text line must be answered as if no object had been defined.
    reset_database();
    // The remembered object no longer exists: refused, not written out of bounds.
    EXPECT_EQ(parse(parse_object_line, "text"), 1);
    reset_source_read();
    EXPECT_EQ(parse(parse_location_line, "text"), 1);
}

}  // namespace
