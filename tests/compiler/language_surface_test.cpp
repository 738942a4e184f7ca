// SPDX-License-Identifier: GPL-2.0-or-later
// The language's surface table against what the compiler does and what the
// reference says: each setting's default is what a fresh game holds, each
// example is accepted, each definition line's range is the one the parsers
// keep, and the reference writes each format and header.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compiler_test_support.h"
#include "database/language_surface.h"

namespace {

using LanguageSurface = CompilerTest;

// The settings a game holds, as one string to compare.
std::string settings_of(game_database& g) {
    std::ostringstream s;
    for (const system_setting& setting : SYSTEM_SETTINGS) {
        if (setting.number) s << *setting.number(g) << '|';
        if (setting.text) s << std::string(setting.text(g)) << '|';
    }
    s << g.yes_letter << g.no_letter;
    return s.str();
}

TEST_F(LanguageSurface, EachSettingsDefaultIsWhatAFreshGameHoldsAndItsExampleIsAccepted) {
    game_database fresh;
    for (const system_setting& s : SYSTEM_SETTINGS) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(std::string(s.example).rfind(s.key, 0), 0u) << "the example sets another setting";
        if (s.kind == SET_CHARSET) continue;
        std::string line = std::string(s.key) + s.default_value;
        if (s.kind == SET_TEXT && *s.default_value == 0) {
            EXPECT_EQ(std::string(s.text(fresh)), "");
        } else {
            int translation = CHARSET_NONE;
            EXPECT_EQ(parse_system_line(line.data(), &translation), LINE_ACCEPTED);
            EXPECT_EQ(settings_of(db), settings_of(fresh)) << line;
        }
        std::string example = s.example;
        int translation = CHARSET_NONE;
        EXPECT_EQ(parse_system_line(example.data(), &translation), LINE_ACCEPTED);
        reset_database();
    }
}

// The section whose parser reads a definition line.
int parse_in(source_section section, std::string line) {
    switch (section) {
    case SECTION_SYSMSG: return parse_sysmsg_line(line.data());
    case SECTION_DIRECTIONS: return parse_direction_line(line.data());
    case SECTION_SHOWS: return parse_show_line(line.data());
    case SECTION_LOCATIONS: return parse_location_line(line.data());
    case SECTION_OBJECTS: return parse_object_line(line.data());
    case SECTION_MESSAGES: return parse_message_line(line.data());
    case SECTION_VERBS: return parse_vocabulary_line(line.data(), 0);
    case SECTION_NOUNS: return parse_vocabulary_line(line.data(), 1);
    default: return -99;
    }
}

// The example with another number in front of its fields.
std::string numbered(const record_format& f, int number) {
    std::string example = f.example;
    return "#" + std::to_string(number) + example.substr(example.find(','));
}

TEST_F(LanguageSurface, EachDefinitionLineTakesTheNumbersOfItsRangeOnly) {
    for (const record_format& f : RECORD_FORMATS) {
        SCOPED_TRACE(f.record);
        EXPECT_EQ(parse_in(f.section, f.example), LINE_ACCEPTED);
        EXPECT_EQ(parse_in(f.section, numbered(f, f.lowest)), LINE_ACCEPTED);
        EXPECT_EQ(parse_in(f.section, numbered(f, f.highest)), LINE_ACCEPTED);
        EXPECT_EQ(parse_in(f.section, numbered(f, f.lowest - 1)), WARNING_REFUSED);
        EXPECT_EQ(parse_in(f.section, numbered(f, f.highest + 1)), WARNING_REFUSED);
        reset_database();
    }
}

TEST_F(LanguageSurface, TheReferenceWritesEachFormatAndEachHeader) {
    std::ifstream in(std::string(QUV_SOURCE_DIR) + "/docs/language.md");
    std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const record_format& f : RECORD_FORMATS)
        EXPECT_NE(reference.find("`" + std::string(f.format)), std::string::npos) << f.format;
    for (const section_header& h : SECTION_HEADERS)
        EXPECT_NE(reference.find("### " + std::string(h.text)), std::string::npos) << h.text;
}

}  // namespace
