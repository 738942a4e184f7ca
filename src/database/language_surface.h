// SPDX-License-Identifier: GPL-2.0-or-later
// The source language's surface in one place: the section headers, the
// formats of the definition lines, and the [System] settings with their
// fields, defaults, limits, examples and what the checker calls their
// values. The compiler reads a source with these tables, the checker words
// its findings from them, the decompiler writes settings and headers back
// from them and the game index lists the settings by them; none of them
// spells a header, a key or a record format of its own. (The rule lines'
// words and opcodes live in rule_language.h.)
#pragma once

#include <cstdint>

#include "database.h"

// ---------------------------------------------------------------- sections

enum source_section {
    SECTION_NONE,
    SECTION_SYSTEM,
    SECTION_SYSMSG,
    SECTION_DIRECTIONS,
    SECTION_SHOWS,
    SECTION_LOCATIONS,
    SECTION_OBJECTS,
    SECTION_MESSAGES,
    SECTION_VERBS,
    SECTION_NOUNS,
    SECTION_VARS,
    SECTION_EVENTS,
    SECTION_ACTIONS,
};
// How many source_section values there are (SECTION_ACTIONS stays the last).
constexpr int SECTION_COUNT = SECTION_ACTIONS + 1;

struct section_header {
    const char* text;
    source_section section;
};

// A line opens a section when it starts with one of these (case ignored);
// whatever follows on the line is ignored. A section opened by two headers
// is written back under the first.
inline constexpr section_header SECTION_HEADERS[] = {
    {"[System]", SECTION_SYSTEM},       {"[Sysmsg]", SECTION_SYSMSG},
    {"[Directions]", SECTION_DIRECTIONS}, {"[Intro]", SECTION_SHOWS},
    {"[Shows]", SECTION_SHOWS},         {"[Locations]", SECTION_LOCATIONS},
    {"[Objects]", SECTION_OBJECTS},     {"[Messages]", SECTION_MESSAGES},
    {"[Verbs]", SECTION_VERBS},         {"[Nouns]", SECTION_NOUNS},
    {"[Vars]", SECTION_VARS},           {"[Events]", SECTION_EVENTS},
    {"[Actions]", SECTION_ACTIONS},
};

// The first header that opens the section, nullptr for SECTION_NONE.
constexpr const char* header_of(source_section section) {
    for (const section_header& h : SECTION_HEADERS)
        if (h.section == section) return h.text;
    return nullptr;
}

// ---------------------------------------------------------------- definition lines

// The definition lines of a section of numbered records: "#", the number,
// and the fields after it, each after a ",".
struct record_format {
    source_section section;
    const char* record;   // what one line defines, as findings name it: "location"
    const char* format;   // the fields, as the language reference writes them
    int lowest, highest;  // the numbers a definition may have
    const char* example;  // a whole definition line
    // What a line with too few fields lacks, as the checker says it:
    // "<subject> needs <needs>, as in "<example>"<after>".
    const char* subject;
    const char* needs;
    const char* after;
};

inline constexpr record_format RECORD_FORMATS[] = {
    {SECTION_SYSMSG, "system message", "#n,text", 1, SYSMSG_SLOTS - 1, "#10,OK.", "a system message line",
     "a comma and its text after the number", ""},
    {SECTION_DIRECTIONS, "direction", "#n,name", 1, DIRECTION_COUNT, "#1,north", "a direction line",
     "a comma and its name after the number", ""},
    {SECTION_SHOWS, "show", "#n,picture", 1, HIGHEST_SHOW_LIMIT, "#1,title.png", "a show",
     "a picture file after its number", ""},
    {SECTION_LOCATIONS, "location", "#n,name,picture,flags,e1,...,e10", 0, HIGHEST_LOCATION_LIMIT,
     "#3,Library,,0", "a location", "a name, a picture (which may be empty) and flags", ""},
    {SECTION_OBJECTS, "object", "#n,name,location,flags[,noun]", 1, HIGHEST_OBJECT_LIMIT, "#4,a key,3,1",
     "an object", "a name, a location and flags", " (then optionally a noun)"},
    {SECTION_MESSAGES, "message", "#n,text", 1, HIGHEST_MESSAGE_LIMIT, "#1,Hello.", "a message line",
     "a comma and its text after the number", ""},
    {SECTION_VERBS, "verb", "#n,word1,word2,...", 1, HIGHEST_WORD_NUMBER, "#14,get,take", "a verb line",
     "at least one word after the number", ""},
    {SECTION_NOUNS, "noun", "#n,word1,word2,...", 1, HIGHEST_WORD_NUMBER, "#1,lamp", "a noun line",
     "at least one word after the number", ""},
};

// The rows stand in the order of their sections, one for each section from
// [Sysmsg] to [Nouns], so a section finds its row at once (the parsers ask
// for it on every definition line).
constexpr bool formats_in_section_order() {
    int row = 0;
    for (const record_format& f : RECORD_FORMATS)
        if (f.section != SECTION_SYSMSG + row++) return false;
    return SECTION_SYSMSG + row - 1 == SECTION_NOUNS;
}
static_assert(formats_in_section_order());

// The definition lines of a section; nullptr for a section without them.
constexpr const record_format* record_format_of(source_section section) {
    return section >= SECTION_SYSMSG && section <= SECTION_NOUNS ? &RECORD_FORMATS[section - SECTION_SYSMSG] : nullptr;
}

// ---------------------------------------------------------------- settings

enum setting_kind {
    SET_TEXT,     // the first size-1 characters of the value, zero padded
    SET_NONZERO,  // a number; 0, or no number at all, is refused
    SET_LETTERS,  // the yes and the no letter, the value's first two characters
    SET_SWITCH,   // "0" or "n" off, "1" or "y" on, exactly these characters
    SET_COLOUR,   // a colour index lowest..highest
    SET_CHARSET,  // the reader's translation: a lower-case "w...", "u" alone, else off; nothing is stored
};

// One [System] setting, "Key=value".
struct system_setting {
    const char* key;  // with its "=", tried as a prefix of the line, case ignored
    setting_kind kind;
    int16_t* (*number)(game_database&);  // SET_NONZERO, SET_SWITCH, SET_COLOUR: the field
    char* (*text)(game_database&);       // SET_TEXT: the field
    int size;                            // SET_TEXT: the field's size, its terminator included
    int lowest, highest;                 // SET_COLOUR: the values taken
    bool location;                       // the number is a location's
    const char* default_value;           // what a fresh game holds, as the value of a line
    const char* example;                 // a line that sets it
    const char* value;                   // what the value is, as the checker says it
};

// Tried in this order; the first key the line starts with decides.
inline constexpr system_setting SYSTEM_SETTINGS[] = {
    {"Title=", SET_TEXT, nullptr, [](game_database& g) -> char* { return g.Title; }, int(sizeof(game_database::Title)),
     0, 0, false, "", "Title=The Castle", "the window's title"},
    {"StartLocation=", SET_NONZERO, [](game_database& g) -> int16_t* { return &g.StartLocation; }, nullptr, 0, 0, 0,
     true, "1", "StartLocation=1", "a location number"},
    {"MaxItems=", SET_NONZERO, [](game_database& g) -> int16_t* { return &g.MaxItems; }, nullptr, 0, 0, 0, false,
     "5", "MaxItems=5", "a number"},
    {"Boolean=", SET_LETTERS, nullptr, nullptr, 0, 0, 0, false, "yn", "Boolean=yn",
     "two letters, the yes key then the no key"},
    {"Prompt=", SET_TEXT, nullptr, [](game_database& g) -> char* { return g.Prompt; },
     int(sizeof(game_database::Prompt)), 0, 0, false, ">", "Prompt=>", "the command line's prompt"},
    {"ShowExits=", SET_SWITCH, [](game_database& g) -> int16_t* { return &g.ShowExits; }, nullptr, 0, 0, 1, false,
     "1", "ShowExits=0", "1 or y (list the exits) or 0 or n (do not)"},
    {"ImagePath=", SET_TEXT, nullptr, [](game_database& g) -> char* { return g.ImagePath; },
     int(sizeof(game_database::ImagePath)), 0, 0, false, "", "ImagePath=pictures/", "the pictures' folder"},
    {"StatusLine=", SET_TEXT, nullptr, [](game_database& g) -> char* { return g.StatusLine; },
     int(sizeof(game_database::StatusLine)), 0, 0, false, "", "StatusLine=Score: %score%", "the status line"},
    {"BgColor=", SET_COLOUR, [](game_database& g) -> int16_t* { return &g.BgColor; }, nullptr, 0, 0, 15, false, "0",
     "BgColor=1", "a colour number"},
    {"FgColor=", SET_COLOUR, [](game_database& g) -> int16_t* { return &g.FgColor; }, nullptr, 0, 0, 15, false, "15",
     "FgColor=14", "a colour number"},
    {"CharSet=", SET_CHARSET, nullptr, nullptr, 0, 0, 0, false, "", "CharSet=u",
     "w (Windows-1252), u (UTF-8) or anything else (the font's own bytes)"},
};

// The setting a [System] line sets, nullptr when it starts with no key.
inline const system_setting* setting_of_line(const char* line) {
    for (const system_setting& s : SYSTEM_SETTINGS)
        if (starts_with_nocase(line, s.key)) return &s;
    return nullptr;
}
