// SPDX-License-Identifier: GPL-2.0-or-later
// The source reader: line handling, sections, diagnostics, decoding,
// translation and includes, driven through files.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "compiler_test_support.h"

namespace {

using Reader = CompilerTest;

TEST_F(Reader, DiagnosticPrintsItsTwoLines) {
    testing::internal::CaptureStdout();
    report_diagnostic("#3", 2, 14, "castle.adv");
    report_diagnostic("@gone.adv", -3, 7, "castle.adv");
    report_diagnostic("fine", 0, 8, "castle.adv");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning 2 at line 14 in file castle.adv:\n#3\n"
              "Error 3 at line 7 in file castle.adv:\n@gone.adv\n");
}

TEST_F(Reader, LinesSectionsAndResults) {
    struct Case {
        const char* name;
        const char* source;
        int result;
        std::string output;
    } cases[] = {
        {"empty file", "", 0, ""},
        {"text before any header", "hello\n[Vars]\nx\n", 1, diagnostic("Warning", 1, 1, "game.adv", "hello")},
        {"unknown header keeps the section", "[Verbs]\n[Verb]\n#1,take\n", -1,
         diagnostic("Error", 1, 2, "game.adv", "[Verb]")},
        {"header preceded by a blank goes to the parser", "[Verbs]\n [Nouns]\n", 1,
         diagnostic("Warning", 1, 2, "game.adv", " [Nouns]")},
        {"blank, comment and comment-only lines are counted", "\n   \t\n  | note\n| whole\n[Nope]\n", -1,
         diagnostic("Error", 1, 5, "game.adv", "[Nope]")},
        {"warnings and an error make -1", "x\n[Verbs]\n#0,a\n[Bad\n#1,b\n", -1,
         diagnostic("Warning", 1, 1, "game.adv", "x") + diagnostic("Warning", 1, 3, "game.adv", "#0,a") +
             diagnostic("Error", 1, 4, "game.adv", "[Bad")},
        {"the diagnostic shows the line before the parser split it", "[Verbs]\n#99999,a,b | note\n", 1,
         diagnostic("Warning", 1, 2, "game.adv", "#99999,a,b ")},
        {"a line without a final newline is still read", "[Verbs]\n#0,x", 1,
         diagnostic("Warning", 1, 2, "game.adv", "#0,x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        read_outcome out = read_text(c.source);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.output, c.output);
    }
}

TEST_F(Reader, HeadersIgnoreCaseAndTrailingWords) {
    read_outcome out = read_text(
        "[objects]\n#1,lamp,1,0\n"
        "[OBJECTS] and more words\n#2,key,1,0\n"
        "[Object]\n#3,box,1,0\n"
        "[Intro]\n#1,a.png\n[shows]\n#2,b.png\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output, diagnostic("Error", 1, 5, "game.adv", "[Object]"));
    ASSERT_EQ(highest_object(), 3);
    EXPECT_EQ(text_at(db.objects[1].name), "lamp");
    EXPECT_EQ(text_at(db.objects[2].name), "key");
    EXPECT_EQ(text_at(db.objects[3].name), "box");  // the objects section went on
    ASSERT_EQ(highest_show(), 2);
    EXPECT_EQ(text_at(db.shows[2].picture), "b.png");
}

TEST_F(Reader, CommentsAndLineEndsAreCut) {
    read_outcome out = read_text(
        "[Messages]\n"
        "#1,Hello |a comment\n"
        "#2,Windows\r\n"
        "#3,a|b|c\n"
        "|#4,never\n");
    EXPECT_EQ(out.result, 0);
    ASSERT_EQ(highest_message(), 3);
    EXPECT_EQ(text_at(db.messages[1]), "Hello ");  // the blank before the comment stays
    EXPECT_EQ(text_at(db.messages[2]), "Windows");
    EXPECT_EQ(text_at(db.messages[3]), "a");
}

TEST_F(Reader, EveryRuleLineReachesItsTable) {
    read_outcome out = read_text("[Events]\nif at 1\nthen message 2\n[Actions]\n{\nquit\n}\n");
    EXPECT_EQ(out.result, 0);
    ASSERT_EQ(event_count(), 2);
    EXPECT_EQ(db.events[0].line_kind, 'c');
    EXPECT_EQ(db.events[1].line_kind, 'o');
    ASSERT_EQ(action_count(), 3);
    EXPECT_EQ(db.actions[1].opcodes[0], 'q');
}

// A full table is error 1, shown with the line as the rule compiler saw it.
TEST_F(Reader, FullRuleTableIsAnErrorShownWithoutTrailingBlanks) {
    db.actions.resize(LIST_TABLE_LIMIT);
    read_outcome out = read_text("[Actions]\n  quit  \t\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output, diagnostic("Error", 1, 2, "game.adv", "  quit"));
    EXPECT_EQ(action_count(), LIST_TABLE_LIMIT);
}

TEST_F(Reader, LongLinesArriveInPiecesOf510) {
    std::string first(600, 'a');
    read_outcome out = read_text("[Verbs]\n" + first + "\n#0,x\n[Messages]\n#1," + std::string(597, 'm') + "\n");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 2, "game.adv", std::string(510, 'a')) +
                              diagnostic("Warning", 1, 3, "game.adv", std::string(90, 'a')) +
                              diagnostic("Warning", 1, 4, "game.adv", "#0,x"));
    // The message's second piece is a text line of its own, joined with a blank.
    ASSERT_EQ(highest_message(), 1);
    EXPECT_EQ(text_at(db.messages[1]), std::string(507, 'm') + " " + std::string(90, 'm'));
}

TEST_F(Reader, LineOfExactly510EndsWithABlankPiece) {
    read_outcome out = read_text("[Verbs]\n" + std::string(510, 'b') + "\nz\n");
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 2, "game.adv", std::string(510, 'b')) +
                              diagnostic("Warning", 1, 4, "game.adv", "z"));
}

// A source far longer than one read of the file, its lines of every length:
// each piece arrives whole and in order, wherever the file's blocks end.
TEST_F(Reader, PiecesArriveWholeAcrossAWholeFile) {
    std::string source = "[Verbs]\n", expected;
    int line_number = 1;
    for (int i = 0; i < 200; ++i) {
        std::string line(size_t(1 + i * 137 % 1100), char('a' + i % 26));
        if (i % 50 == 7) line.assign(510, 'q');
        source += line + "\n";
        std::string rest = line + "\n";
        for (size_t at = 0; at < rest.size(); at += 510) {
            std::string piece = rest.substr(at, 510);
            ++line_number;
            if (piece.back() == '\n') piece.pop_back();
            if (!piece.empty()) expected += diagnostic("Warning", 1, line_number, "game.adv", piece);
        }
    }
    source += "last";  // no line feed at the end
    expected += diagnostic("Warning", 1, line_number + 1, "game.adv", "last");
    ASSERT_GT(source.size(), 100000u);
    EXPECT_EQ(read_text(source).output, expected);
}

// The line rules written out plainly, for a file with no header: pieces of at
// most 510 bytes, up to and including a line feed; a zero byte ends what is
// seen of a piece; a marker before the first counted line turns on ROT13; a
// "|" line is a comment; the rest is cut at a line feed, carriage return or
// "|"; then an include, a blank line, a bad header or a line before any
// header.
std::string diagnostics_by_the_rules(const std::string& bytes) {
    std::string out;
    int number = 0;
    bool decoding = false;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = std::min(bytes.size(), at + 510);
        size_t feed = bytes.find('\n', at);
        if (feed != std::string::npos && feed < end) end = feed + 1;
        std::string line = bytes.substr(at, end - at);
        at = end;
        line = line.substr(0, line.find('\0'));
        if (number == 0 && line.size() >= 7 && line[0] == '\x15' && line[6] == '\x15' &&
            compare_nocase_n(line.c_str() + 1, "crypt", 5) == 0) {
            decoding = true;
            continue;
        }
        ++number;
        for (char& c : line) {
            if (decoding && c >= 'a' && c <= 'z') c = char('a' + (c - 'a' + 13) % 26);
            else if (decoding && c >= 'A' && c <= 'Z') c = char('A' + (c - 'A' + 13) % 26);
        }
        if (line[0] == '|') continue;
        line = line.substr(0, line.find_first_of("\n\r|"));
        if (line[0] == '@') out += diagnostic("Error", 3, number, "game.adv", line);
        else if (line.find_first_not_of(" \t") == std::string::npos) continue;
        else if (line[0] == '[') out += diagnostic("Error", 1, number, "game.adv", line);
        else out += diagnostic("Warning", 1, number, "game.adv", line);
    }
    return out;
}

// Files of line ends of every kind, zero bytes, comments, blanks and long
// runs, many of them longer than one block the file is read in: the reader
// cuts and numbers their lines as the rules say, wherever a block ends.
TEST_F(Reader, LineEndsZerosAndCommentsAnywhereInAFile) {
    const std::string pieces[] = {"a", "Bz", "\n", "\r", "\r\n", "|", " ", "\t", std::string(1, '\0'),
                                  "[", "@no such include", "\x15" "cRypT\x15", "\xE9"};
    const size_t runs[] = {508, 509, 510, 511, 1020, 1021, 5000};
    std::mt19937 random(2024);
    for (int round = 0; round < 150; ++round) {
        SetUp();
        std::string source;
        size_t parts = random() % (round % 10 == 0 ? 4000 : 80);
        for (size_t i = 0; i < parts; ++i)
            source += random() % 10 == 0 ? std::string(runs[random() % std::size(runs)], 'x')
                                         : pieces[random() % std::size(pieces)];
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(source.size()) + " bytes");
        ASSERT_EQ(read_text(source).output, diagnostics_by_the_rules(source));
    }
}

TEST_F(Reader, DecodingMarkerSwitchesOnRot13) {
    // "[Messages]" / "#1,Hello, World! 42" / "#2," 0xE0 "Abz" / a bad line, all encoded.
    read_outcome out = read_text(
        "\x15" "CrYpT\x15 rest of the marker line\n"
        "[Zrffntrf]\n"
        "#1,Uryyb, Jbeyq! 42\n"
        "#2,\xE0Nom\n"
        "#0,k\n");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 4, "game.adv", "#0,x"));  // marker not counted
    ASSERT_EQ(highest_message(), 2);
    EXPECT_EQ(text_at(db.messages[1]), "Hello, World! 42");
    EXPECT_EQ(text_at(db.messages[2]), "\xE0" "Abz");
}

TEST_F(Reader, DecodingMarkerCountsOnlyOnTheFirstLine) {
    read_outcome out = read_text("[Vars]\n\x15" "crypt\x15\nnop\n");
    EXPECT_EQ(out.result, 0);
    ASSERT_EQ(variable_count(), 3);
    EXPECT_EQ(find_variable("nop"), 2);  // not decoded: the marker came too late
}

TEST_F(Reader, CharSetTranslatesLaterLinesOfTheSameFile) {
    read_outcome out = read_text(
        "[Messages]\n#1,\xE0\n"
        "[System]\nCharSet=w\n"
        "[Messages]\n#2,\xE0\xE8\xEC\xF2\xF9\xE9\xE7\xB0\xA7\xA3\xE1" "a\n"
        "[System]\nCharSet=W\n"
        "[Messages]\n#3,\xE0\n");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(text_at(db.messages[1]), "\xE0");
    EXPECT_EQ(text_at(db.messages[2]), "\x85\x8A\x8D\x95\x97\x82\x87\xF8\xF5\x9C\xE1" "a");
    EXPECT_EQ(text_at(db.messages[3]), "\xE0");  // only a lower-case w switches it on
}

// "u": UTF-8 in, one font byte per character out; a character the font
// lacks, and bytes that are no UTF-8 (a stray continuation, a cut sequence,
// an overlong form, a surrogate), each become one "?". ASCII stays as it is,
// tab included; the font's symbols at the places of tab, line feed and
// carriage return are not used ("\u25D9" is the one at line feed).
TEST_F(Reader, CharSetUReadsUtf8AsTheFontsBytes) {
    read_outcome out = read_text(
        "[System]\nCharSet=u\n"
        "[Messages]\n#1,\xC3\xA9t\xC3\xA9 \xC2\xBD \xE2\x96\x91 \xCE\xA9\n"
        "#2,\xC5\xB1 \xE2\x80\x99 \xF0\x9F\x98\x80\n"
        "#3,\x80 \xC3 \xC0\xAF \xED\xA0\x80 x\n"
        "#5,\xE2\x99\xA5\ta\xE2\x97\x99\n"
        "[System]\nCharSet=\n"
        "[Messages]\n#4,\xC3\xA9\n");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(text_at(db.messages[1]), "\x82t\x82 \xAB \xB0 \xEA");
    EXPECT_EQ(text_at(db.messages[2]), "? ? ?");
    EXPECT_EQ(text_at(db.messages[3]), "? ? ?? ??? x");
    EXPECT_EQ(text_at(db.messages[5]), "\x03\ta?");
    EXPECT_EQ(text_at(db.messages[4]), "\xC3\xA9");  // off again: the bytes as they are
}

// A long line's pieces are cut between characters, never inside one, and a
// diagnostic shows the translated line.
TEST_F(Reader, CharSetUCutsLongLinesBetweenCharacters) {
    std::string first = "#1," + std::string(506, 'm');  // 509 bytes: the "\xC3" of "\xC3\xA9" is the 510th
    read_outcome out = read_text("[System]\nCharSet=u\n[Messages]\n" + first + "\xC3\xA9x\n#0,\xC3\xA9\n");
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 6, "game.adv", "#0,\x82"));
    EXPECT_EQ(text_at(db.messages[1]), std::string(506, 'm') + " \x82x");
}

TEST_F(Reader, IncludeResultsAreReportedAtTheIncludeLine) {
    std::string warn = write_scratch("warn.adv", "[Verbs]\n#0,x\n");
    std::string bad = write_scratch("bad.adv", "[Nope]\n");
    std::string clean = write_scratch("clean.adv", "[Vars]\nv\n");
    std::string missing = scratch_path("missing.adv");
    read_outcome out = read_text("@" + warn + "\n@" + clean + "\n@" + missing + "\n@" + bad + "\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output,
              diagnostic("Warning", 1, 2, warn.c_str(), "#0,x") +
                  diagnostic("Warning", 1, 1, "game.adv", "@" + warn) +
                  diagnostic("Error", 3, 3, "game.adv", "@" + missing) +
                  diagnostic("Error", 1, 1, bad.c_str(), "[Nope]") +
                  diagnostic("Error", 1, 4, "game.adv", "@" + bad));
    EXPECT_EQ(find_variable("v"), 1);

    SetUp();
    out = read_text("[Vars]\n@" + warn + "\n");
    EXPECT_EQ(out.result, 1);  // warnings only in the included file
}

// Section, translation and decoding belong to one file; the parsers' current
// records carry on across the include.
TEST_F(Reader, PerFileStateDoesNotCrossAnInclude) {
    std::string inner = write_scratch("inner.adv",
                                      "orphan\n"
                                      "[Locations]\nmore words\n"
                                      "[System]\nCharSet=w\n"
                                      "[Messages]\n#2,\xE0\n");
    read_outcome out = read_text(
        "[Locations]\n#4,Hall,,0\nA hall.\n"
        "@" + inner + "\n"
        "still the hall\n"
        "[Messages]\n#3,\xE0\n");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 1, inner.c_str(), "orphan") +
                              diagnostic("Warning", 1, 4, "game.adv", "@" + inner));
    EXPECT_EQ(text_at(db.locations[4].description), "A hall. more words");
    // "still the hall" is the main file's again, untranslated, and joined to
    // the text stored last: the included message.
    EXPECT_EQ(text_at(db.messages[2]), "\x85 still the hall");
    EXPECT_EQ(text_at(db.messages[3]), "\xE0");
}

// The record that text lines continue is part of one read: the next read of
// a source starts with no current record, whatever the last one ended with.
TEST_F(Reader, ANewReadStartsWithNoCurrentRecord) {
    ASSERT_EQ(read_text("[Locations]\n#4,Hall,,0\nA hall.\n").result, 0);
    read_outcome out = read_text("[Locations]\nno hall any more\n", "second.adv");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.output, diagnostic("Warning", 1, 2, "second.adv", "no hall any more"));
    EXPECT_EQ(text_at(db.locations[4].description), "A hall.");
}

TEST_F(Reader, IncludeNamesAreRelativeToTheWorkingDirectory) {
    write_scratch("relative.adv", "[Vars]\nrel\n");
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(QUV_SCRATCH);
    read_outcome out = read_text("@relative.adv\n@relative.adv \n");
    std::filesystem::current_path(before);
    // The name is taken as written: the trailing blank is part of it.
    EXPECT_EQ(out.output, diagnostic("Error", 3, 2, "game.adv", "@relative.adv "));
    EXPECT_EQ(find_variable("rel"), 1);
}

TEST_F(Reader, SelfIncludeStopsAtTheDepthLimit) {
    std::string self = scratch_path("self.adv");
    write_scratch("self.adv", "@" + self + "\n");
    read_outcome out = read_path(self, self.c_str());
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(occurrences(out.output, "Error 3 at line 1"), 1);                // the deepest include
    EXPECT_EQ(occurrences(out.output, "Error 1 at line 1"), MAX_INCLUDE_DEPTH);  // every level above
    EXPECT_EQ(include_source(scratch_path("no-such-file.adv").c_str()), -3);
}

TEST_F(Reader, IncludeTreeIsBounded) {
    // Two self-includes a file would mean 2^32 readings without a bound.
    std::string twice = scratch_path("twice.adv");
    write_scratch("twice.adv", "@" + twice + "\n@" + twice + "\n");
    read_outcome out = read_path(twice, "twice.adv");
    EXPECT_EQ(out.result, -1);
    EXPECT_LE(occurrences(out.output, "Error 3"), 2 * (MAX_INCLUDE_FILES + 1));
}

TEST_F(Reader, OnlyOrdinaryFilesAreIncluded) {
    std::string fifo = scratch_path("include.fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody writes to it: opening it must not wait
    read_outcome out = read_text(std::string("@") + QUV_SCRATCH + "\n@/dev/zero\n@" + fifo + "\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(occurrences(out.output, "Error 3"), 3);
}

// A source and its include files may hold MAX_SOURCE_BYTES together. A file
// known to be larger is not read at all; a stream that runs on (a pipe here)
// is read up to the bound. Either way the read ends with an error and one
// line saying why, so that no file can hold the reader for long or run its
// line numbers past what they can count.
TEST_F(Reader, ASourceLargerThanTheBoundIsRefused) {
    const std::string bound = ": a game source with its include files may hold at most 64 MB.\n";
    std::string huge = write_scratch("huge.adv", "");
    std::filesystem::resize_file(huge, MAX_SOURCE_BYTES + 1);  // sparse: nothing is written
    read_outcome out = read_path(huge, "huge.adv");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output, "File huge.adv is not read" + bound);

    std::string half = write_scratch("half.adv", "");
    std::filesystem::resize_file(half, MAX_SOURCE_BYTES / 2 + 1);
    out = read_text("[Vars]\n@" + half + "\n@" + half + "\nnever_read\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output, "File " + half + " is not read" + bound + diagnostic("Error", 1, 3, "game.adv", "@" + half));
    EXPECT_EQ(find_variable("never_read"), 0);

    reset_source_read();
    std::string command = "head -c " + std::to_string(MAX_SOURCE_BYTES + 1000) + " /dev/zero";
    FILE* endless = popen(command.c_str(), "r");
    ASSERT_NE(endless, nullptr);
    testing::internal::CaptureStdout();
    int result = read_source(endless, "stream");
    std::string said = testing::internal::GetCapturedStdout();
    pclose(endless);
    EXPECT_EQ(result, -1);
    // Pieces of 510 bytes: the one that passes the bound is not counted.
    EXPECT_EQ(said, "File stream is read only to line " + std::to_string(MAX_SOURCE_BYTES / 510) + bound);
}

// A text that cannot be stored is an error, so the game is neither played nor
// compiled with texts missing.
TEST_F(Reader, FullPoolIsErrorTwo) {
    db.pool_cursor = POOL_SIZE - 4;  // room for a text of two characters
    read_outcome out = read_text("[Messages]\n#1,ab\n#2,abc\n");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.output, diagnostic("Error", 2, 3, "game.adv", "#2,abc"));
    EXPECT_EQ(text_at(db.messages[1]), "ab");
}

TEST_F(Reader, BinaryGarbageGivesDiagnosticsNotACrash) {
    const char start[] = "[Vars]\nab\0cd\n\xFF\xFE\x80zz\n";
    std::string bytes = std::string(start, sizeof start - 1) + std::string(2000, '\x01') + "\n[Events]\n";
    bytes += std::string(1500, 'x') + " " + std::string("\0\0\0", 3) + "then quit";
    read_outcome out = read_text(bytes);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(find_variable("ab"), 1);  // a NUL ends the line there
    EXPECT_EQ(find_variable("\xFF\xFE\x80zz"), 2);

    std::mt19937 random(12345);
    for (int round = 0; round < 50; ++round) {
        SetUp();
        std::string noise(size_t(random() % 4000), '\0');
        for (char& c : noise) c = char(random() % 256);
        std::string headers[] = {"[System]\n", "[Locations]\n", "[Objects]\n", "[Actions]\n", "[Messages]\n"};
        read_outcome garbage = read_text(headers[round % 5] + noise);
        EXPECT_GE(garbage.result, -1);
        EXPECT_LE(garbage.result, 1);
    }
}

}  // namespace
