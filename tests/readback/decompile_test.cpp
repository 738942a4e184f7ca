// SPDX-License-Identifier: GPL-2.0-or-later
// The decompiler: sources written back from compiled games compile to the
// same file, byte for byte; where a text was replaced by a later definition,
// to the same tables, settings and texts; and files of older versions give
// sources that play the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "../../bench/large_source.h"
#include "readback_support.h"

namespace {

using namespace readback_test;

// Compiles `source` (read from the current folder, as quv does), decompiles
// the compiled file and compiles that source again; expects both compiled
// contents to be equal.
void expect_round_trip(const fs::path& source, const fs::path& dir) {
    SCOPED_TRACE(source.string());
    // An ASSERT here leaves only this helper, so a source that fails to load is reported and the
    // caller's loop still goes on to the next one.
    ASSERT_EQ(load_source(source), 0) << "the original compiles cleanly";
    Bytes original = compiled_content(dir / "original.quv");
    fresh_database();
    ASSERT_EQ(read_compiled_game((dir / "original.quv").c_str()), 0);
    EXPECT_EQ(decompile_into(dir / "again.adv"), 0) << "every record written exactly";
    ASSERT_EQ(load_source(dir / "again.adv"), 0) << read_text(dir / "again.adv");
    Bytes again = compiled_content(dir / "again.quv");
    EXPECT_TRUE(original == again) << first_difference(original, again) << "\n"
                                   << read_text(dir / "again.adv");
}

TEST(Decompile, DemoAndEveryEndToEndFixtureComeBackByteForByte) {
    fs::path dir = test_folder();
    std::vector<fs::path> sources = {fs::path(QUV_SOURCE_DIR) / "examples/demo.adv",
                                     fs::path(QUV_SOURCE_DIR) / "tests/readback/fixtures/corners.adv"};
    // Only files directly in the folder are taken, not those in subfolders, and in no fixed order;
    // that does no harm, since each round trip stands alone.
    for (const auto& entry : fs::directory_iterator(fs::path(QUV_SOURCE_DIR) / "tests/e2e/fixtures"))
        if (entry.path().extension() == ".adv") sources.push_back(entry.path());
    // Two sources are named above, so this asks for at least three fixtures and keeps the test
    // from passing on a nearly empty folder.
    ASSERT_GE(sources.size(), 5u);
    for (const fs::path& source : sources) expect_round_trip(source, dir);
}

TEST(Decompile, TheGeneratedLargeGamesComeBackByteForByte) {
    fs::path dir = test_folder();
    for (const source_shape& shape : {LARGE_GAME, GAME_AT_LIMITS, GAME_OF_MANY_NOUNS}) {
        generated_source game = write_large_source((dir / "source").string(), shape);
        expect_round_trip(game.main_file, dir);
        EXPECT_GE(event_count() + action_count(), shape.event_lines + shape.action_lines - 2);
    }
}

// Every table, setting and text of the loaded game, texts by content.
std::string describe_game() {
    // Two games with equal descriptions can differ in where their texts lie in the pool, because
    // references are followed and never printed. The pool's size is left out too; the caller
    // compares it by itself.
    std::ostringstream s;
    // A zero reference means no text and prints as a bare dash, while an empty text prints as a
    // pair of quotes, so the two stay distinct.
    auto text = [](text_ref r) { return r ? "\"" + std::string(pool_text(r)) + "\"" : std::string("-"); };
    s << db.Title << '|' << db.StartLocation << '|' << db.MaxItems << '|' << db.ShowExits << '|'
      << db.BgColor << '|' << db.FgColor << '|' << db.yes_letter << db.no_letter << '|' << db.Prompt
      << '|' << db.ImagePath << '|' << db.StatusLine << '\n';
    for (text_ref r : db.system_messages) s << text(r) << '\n';
    for (text_ref r : db.directions) s << text(r) << '\n';
    for (const show_record& r : db.shows) s << text(r.picture) << text(r.text) << '\n';
    for (const location_record& l : db.locations) {
        s << text(l.name) << text(l.picture) << text(l.description) << l.flags;
        for (int16_t e : l.exits) s << ',' << e;
        s << '\n';
    }
    for (const object_record& o : db.objects)
        s << text(o.name) << text(o.examine_text) << o.initial_location << ',' << o.flags << ',' << o.noun << '\n';
    for (text_ref r : db.messages) s << text(r) << '\n';
    // Words are read up to 8 characters, since one that fills its field need not have a
    // terminating zero; variable names below are treated alike.
    for (const auto* table : {&db.verbs, &db.nouns})
        for (const vocabulary_entry& v : *table) s << std::string(v.word, strnlen(v.word, 8)) << v.number << ',';
    for (const variable_record& v : db.variables) s << std::string(v.name, strnlen(v.name, 8)) << ',';
    for (const auto* table : {&db.events, &db.actions})
        for (const statement_record& r : *table) {
            s << '\n' << r.line_kind;
            for (int i = 0; i < OPCODE_SLOTS; ++i) s << int(r.opcodes[i]) << ':' << r.arg1[i] << ':' << r.arg2[i] << ' ';
        }
    return s.str();
}

// Compiles `source`, decompiles it and compiles the result: 1 when the
// compiled contents are equal byte for byte, 0 when only the game is the
// same (tables, settings and texts; the pool then lost replaced texts), and
// a test failure otherwise.
int round_trip(const std::string& source, const fs::path& dir) {
    write_text(dir / "original.adv", source);
    if (load_source(dir / "original.adv") != 0) {
        ADD_FAILURE() << "the original does not compile cleanly:\n" << source;
        return -1;
    }
    std::string game = describe_game();
    uint32_t pool = db.pool_cursor;
    Bytes original = compiled_content(dir / "original.quv");
    fresh_database();
    EXPECT_EQ(read_compiled_game((dir / "original.quv").c_str()), 0);
    EXPECT_EQ(decompile_into(dir / "again.adv"), 0) << "every text written exactly:\n" << read_text(dir / "again.adv");
    if (load_source(dir / "again.adv") != 0) {
        ADD_FAILURE() << "the decompiled source gives diagnostics:\n" << source << "\n----\n" << read_text(dir / "again.adv");
        return -1;
    }
    if (compiled_content(dir / "again.quv") == original) return 1;
    EXPECT_EQ(describe_game(), game) << source << "\n----\n" << read_text(dir / "again.adv");
    EXPECT_LT(db.pool_cursor, pool) << "only replaced texts may be missing\n" << source << "\n----\n"
                                    << read_text(dir / "again.adv");
    return 0;
}

std::string repeated(const std::string& line, int times, const std::string& end = "\n") {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + end;
    return out;
}

// Sources whose texts a plain writing back would get wrong: redefinitions
// after texts, texts made longer than a line by joined lines (with and
// without blanks), commas joined into names and pictures.
TEST(Decompile, RedefinitionsJoinsAndLongTextsComeBackByteForByte) {
    fs::path dir = test_folder();
    std::string hundred = std::string(49, 'w') + " " + std::string(50, 'v');  // 100 characters, one blank
    std::string no_blank(100, 'z');
    const std::string sources[] = {
        "[Objects]\n#1,lamp,0,0\nA brass lamp.\n#1,lamp,0,0\n",
        "[Objects]\n#2,key,0,0\n#1,lamp,0,0\nA brass lamp.\n#1,lamp,0,0\n",
        "[Intro]\n#1,a.png\nOne.\n#2,b.png\nTwo.\n#2,b.png\n",
        "[Sysmsg]\n#1,First try.\n#1,Not understood.\n[Locations]\n#1,Hall,,0\nA hall.\n"
        "#1,Great Hall,,0\nA great hall.\n[Messages]\n#3,Old.\n#3,New.\n",
        "[Locations]\n#1,Hall,old.png,0,2\nA hall.\n#2,Yard,,0\n#1,Great Hall,,0,2\nA great hall.\n",
        "[Sysmsg]\n#1,Hello\n[Messages]\n" + repeated(hundred, 5),
        "[Objects]\n#1,lamp,0,0\n[Messages]\n" + repeated(hundred, 5),
        "[Intro]\n#1,a.png\n[Messages]\n" + repeated(hundred, 5) + "[Intro]\nThe text.\n",
        "[Locations]\n#1,Hall,,0\n[Messages]\n" + repeated(hundred, 5) + "[Locations]\nA hall.\n",
        "[Directions]\n#1,north\n[Messages]\n" + repeated(no_blank, 6, "\xFF\n"),
        "[Sysmsg]\n#2,x\n[Messages]\n" + repeated(no_blank, 6),
        "[Objects]\n#1,lamp,0,0\n[Messages]\nof brass, old\n",
        "[Objects]\n#1,lamp,0,0\n[Messages]\n,old,er\n",
        "[Intro]\n#1,a\n[Messages]\nb,c.png\n[Intro]\nText, with a comma.\n",
        "[Locations]\n#1,Hall,pic\xFF,0\n[Messages]\n,ture.png\n",
        "[Locations]\n#1,Cellar,,0\n" + repeated(std::string(100, 'd'), 11, "\xFF\n"),
        "[Objects]\n#1,note,0,0\n" + repeated("a" + std::string(49, '#'), 11, "\xFF\n") + "[Messages]\n#1,x\\\n#2,y\\\n\\\n",
    };
    int exact = 0;
    for (const std::string& source : sources) exact += round_trip(source, dir) == 1;
    EXPECT_EQ(exact, int(std::size(sources)));
}

// Replaced texts whose definitions the pool does not tell apart (here the
// first definition of location 1, or that of location 4 with its picture)
// may be left out or placed elsewhere: the game is the same.
TEST(Decompile, ReplacedTextsItCannotPlaceLeaveTheSameGame) {
    fs::path dir = test_folder();
    EXPECT_GE(round_trip("[Locations]\n#1,Hall,,1\n#4,Yard,yard.png,7\n#1,Great Hall,hall.png,3\n"
                         "#4,Garden,garden.png,4\n", dir), 0);
}

// Random sources of those shapes: definitions and redefinitions in every
// text section, text lines joined across sections, long lines with and
// without blanks, lines ending in a backslash or 0xFF, commas everywhere.
std::string random_source(std::mt19937& random) {
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto word = [&]() {
        static const char* const words[] = {"lamp", "of", "brass,", "old", "a,b", "x\\", "y", "#no", "[no]", "@no", "Hall"};
        return std::string(words[pick(11)]);
    };
    auto text = [&](bool line_start) {
        std::string t;
        int kind = pick(6);
        if (kind == 0) t = std::string(size_t(50 + pick(400)), char('a' + pick(26)));
        else if (kind == 1) t = std::string(size_t(60 + pick(40)), 'q') + " " + std::string(size_t(pick(300)), 'r');
        else
            for (int i = 0, n = 1 + pick(8); i < n; ++i) t += (i ? " " : "") + word();
        if (pick(4) == 0) t += pick(2) ? "\\" : "\xFF";
        if (line_start && (t[0] == '#' || t[0] == '[' || t[0] == '@')) t = "T" + t;
        return t;
    };
    auto field = [&]() {  // a definition field: no comma, never empty
        std::string f = text(false);
        f = f.substr(0, std::min(f.find(','), size_t(40)));
        return f.empty() || f.back() == '\\' ? f + "f" : f;
    };
    static const char* const sections[] = {"[Sysmsg]", "[Directions]", "[Intro]", "[Locations]", "[Objects]", "[Messages]"};
    std::string source;
    bool defined[6] = {};  // a record of the section is current
    bool stored = false;   // some text is in the pool
    int section = -1;
    for (int line = 0, lines = 10 + pick(40); line < lines; ++line) {
        int next = pick(6);
        if (next != section) source += std::string(sections[next]) + "\n";
        section = next;
        std::string n = std::to_string(1 + pick(4));
        bool text_line = pick(2) && (section >= 2 ? (section == 5 ? stored : defined[section]) : false);
        if (text_line) {
            source += text(true) + "\n";
        } else if (section == 0 || section == 1 || section == 5) {
            source += "#" + n + "," + text(false) + "\n";
        } else if (section == 2) {
            source += "#" + n + "," + field() + "\n";
        } else if (section == 3) {
            source += "#" + n + "," + field() + "," + (pick(2) ? field() : "") + "," + std::to_string(pick(8)) + ",1,2\n";
        } else {
            source += "#" + n + "," + field() + ",1," + std::to_string(pick(8)) + "\n";
        }
        if (!text_line && section >= 2) defined[section] = true;
        stored = true;
    }
    return source;
}

TEST(Decompile, RandomSourcesOfThoseShapesComeBackToTheSameGame) {
    fs::path dir = test_folder();
    std::mt19937 random(20);
    int exact = 0, same = 0;
    for (int i = 0; i < 300; ++i) {
        int result = round_trip(random_source(random), dir);
        if (result < 0) break;
        exact += result == 1;
        same += result == 0;
    }
    EXPECT_EQ(exact + same, 300);
    EXPECT_GT(exact, same) << "most come back byte for byte";
    std::printf("%d of 300 byte for byte, %d the same game\n", exact, same);
}

// A compiled game made elsewhere: texts replaced, at the same lengths, by
// texts with line ends, "|" and commas, which a source written byte for byte
// would turn into headers, rules, includes and fields of their own.
TEST(Decompile, TextsNoLineCanHoldNeverAddLinesOrFields) {
    fs::path dir = test_folder();
    const std::string forged[] = {
        "a.png,b\n[Vars]\nz",                                   // the picture of show 1
        "|comment\n#2,x\n[Actions]\nif verb 30\nthen quit",     // its text
        "Hall, big|1x",                                         // the name of location 1
        "p,q.png|x\r\ny",                                       // its picture
        "x\n[Actions]\nif verb 30\nthen quit\n@/etc/hostname",  // its description
        "a,b|c\nd,e,fg",                                        // the name of object 1
        "line one\nline two|#3,three\r\n[Sysmsg]\n#5,x ok",     // message 1
        "a|b\n@/etc/hostname",                                  // system message 1
    };
    constexpr size_t FORGED = std::size(forged);
    std::string placeholder[FORGED];
    for (size_t i = 0; i < FORGED; ++i) placeholder[i] = std::string(forged[i].size(), char('A' + i));
    std::string source = "[Intro]\n#1," + placeholder[0] + "\n" + placeholder[1] + "\n[Locations]\n#1," +
                         placeholder[2] + "," + placeholder[3] + ",0\n" + placeholder[4] + "\n[Objects]\n#1," +
                         placeholder[5] + ",1,1\n[Messages]\n#1," + placeholder[6] + "\n[Sysmsg]\n#1," +
                         placeholder[7] + "\n";
    write_text(dir / "game.adv", source);
    ASSERT_EQ(load_source(dir / "game.adv"), 0);
    Bytes content = compiled_content(dir / "made.quv");
    std::string bytes(content.begin(), content.end());
    for (size_t i = 0; i < FORGED; ++i) {
        size_t at = bytes.find(placeholder[i]);
        ASSERT_NE(at, std::string::npos) << placeholder[i];
        bytes.replace(at, forged[i].size(), forged[i]);
    }
    write_gzip(dir / "game.quv", Bytes(bytes.begin(), bytes.end()));
    fresh_database();
    ASSERT_EQ(read_compiled_game((dir / "game.quv").c_str()), 0);

    decompile_report report;
    FILE* out = std::fopen((dir / "again.adv").c_str(), "w");
    ASSERT_TRUE(out);
    EXPECT_EQ(write_source(out, "game.quv", &report), int(FORGED));
    std::fclose(out);
    EXPECT_EQ(report.inexact_records, 0);
    EXPECT_EQ(report.inexact_texts.size(), FORGED);
    EXPECT_NE(std::find(report.inexact_texts.begin(), report.inexact_texts.end(), "the name of object 1"),
              report.inexact_texts.end());

    // What comes back: the same tables, each byte no line holds written as "?".
    for (uint32_t at = 1; at < db.pool_cursor; ++at)
        if (db.pool[at] == '\n' || db.pool[at] == '\r' || db.pool[at] == '|') db.pool[at] = '?';
    std::string expected = describe_game();
    std::string again = read_text(dir / "again.adv");
    ASSERT_EQ(load_source(dir / "again.adv"), 0) << again;
    EXPECT_EQ(describe_game(), expected) << again;
    EXPECT_STREQ(pool_text(db.objects[1].name), "a,b?c?d,e,fg");
    EXPECT_EQ(again.find("\n@"), std::string::npos) << again;

    // quv --decompile says how many.
    fs::path run_dir = dir / "run";
    fs::create_directories(run_dir);
    fs::copy_file(dir / "game.quv", run_dir / "game.quv");
    program_run run = run_quv(run_dir, {"--decompile", "game"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("Decompiled game.quv into game.adv; 8 texts could not be written exactly"),
              std::string::npos) << run.err;
    // And the check names them.
    program_run check = run_quv(run_dir, {"-b", "--check", "game"});
    EXPECT_EQ(check.status, 1);
    for (const char* text : {"the name of object 1", "system message 1", "the description of location 1"})
        EXPECT_NE(check.out.find(std::string("--decompile cannot write ") + text + " exactly"), std::string::npos)
            << text << "\n" << check.out;
}

// The same for random games whose pools took random bytes (line ends, "|",
// commas, the bytes that begin a line as something else, the 0xFF join and
// zero bytes that cut texts in two): the source still reads without a
// diagnostic and holds the same tables, no rules and no variables.
TEST(Decompile, RandomBytesInTextsNeverAddLinesOrFields) {
    fs::path dir = test_folder();
    std::mt19937 random(11);
    const char forged[] = {'\n', '\r', '|', ',', '#', '[', '@', ' ', '\t', '\xFF', '\\', 0, 'x'};
    for (int i = 0; i < 500; ++i) {
        write_text(dir / "original.adv", random_source(random));
        ASSERT_EQ(load_source(dir / "original.adv"), 0);
        for (int m = 0; m < 40; ++m)
            db.pool[1 + random() % (db.pool_cursor - 2)] = static_cast<unsigned char>(forged[random() % sizeof forged]);
        int tables[] = {highest_location(), highest_object(), highest_show(), highest_message()};
        decompile_into(dir / "again.adv");
        ASSERT_EQ(load_source(dir / "again.adv"), 0) << read_text(dir / "again.adv");
        int again[] = {highest_location(), highest_object(), highest_show(), highest_message()};
        ASSERT_TRUE(std::equal(std::begin(tables), std::end(tables), std::begin(again))) << read_text(dir / "again.adv");
        ASSERT_EQ(event_count() + action_count() + variable_count(), 0) << read_text(dir / "again.adv");
    }
}

// Every kind of setting, away from its default, comes back; so does a 0 in
// a setting that refuses it, which only its low 16 bits can give.
TEST(Decompile, SettingsComeBackAlsoAZeroTheyRefuse) {
    fs::path dir = test_folder();
    write_text(dir / "settings.adv",
               "[System]\nTitle=Castle\nStartLocation=65536\nMaxItems=65536\nBoolean=sn\nPrompt=?\n"
               "ShowExits=n\nImagePath=pics\nStatusLine=Score %score%\nBgColor=1\nFgColor=14\n"
               "[Vars]\nscore\n[Locations]\n#1,Hall,,0\nA hall.\n");
    ASSERT_EQ(load_source(dir / "settings.adv"), 0);
    ASSERT_EQ(db.StartLocation, 0);
    ASSERT_EQ(db.MaxItems, 0);
    std::string original = describe_game();
    EXPECT_EQ(decompile_into(dir / "again.adv"), 0);
    ASSERT_EQ(load_source(dir / "again.adv"), 0);
    EXPECT_EQ(describe_game(), original);
}

// The compiled content rewritten as an older version stored it: another
// magic, and no caption and status line before version 23.
Bytes as_old_version(Bytes content, uint32_t pool_length, const std::string& magic) {
    // Counts back from the end: the pool, 4 bytes before it, and before those the 128 bytes to
    // drop. With 1000 bytes and a pool of 300, title_at is 568, bytes 568 to 695 go, and the 4
    // bytes and the pool move up behind what came before. The content must be at least pool_length
    // + 132 bytes long, or the unsigned subtraction wraps.
    size_t title_at = content.size() - pool_length - 4 - 128;
    content.erase(content.begin() + long(title_at), content.begin() + long(title_at + 128));
    // Done after the cut above, because title_at counts from the start and would be 6 too far once
    // the magic is gone. The new magic may be shorter than 6 bytes, as "QVB2" is.
    content.erase(content.begin(), content.begin() + 6);
    content.insert(content.begin(), magic.begin(), magic.end());
    return content;
}

// Rules whose meaning changed between versions: runs of if lines (or lines
// in version 20) and plain blocks (fbegin blocks before 23).
constexpr const char* OLD_RULES =
    "[Sysmsg]\n#1,What?\n#8,Not now.\n#23,Restore?\n#26,Again?\n"
    "[Verbs]\n#20,wave\n#21,shake\n#22,knock\n#23,quit\n"
    "[Locations]\n#1,Yard,,0\nA yard.\n"
    "[Messages]\n#1,You wave or shake.\n#2,Knock knock.\n#3,Nobody answers.\n"
    "[Actions]\nif verb wave\nif verb shake\nthen message 1\n"
    "if verb knock\n{\n  if verb wave\n  then message 3\n}\nif verb knock\nthen message 2\n";

// All three cases share one compiled body and differ only in the magic, so any difference in play
// comes from the version's reading of the same rules. "wave" shows it: in version 20 either if
// line is enough and message 1 appears; in 21 and 22 both would have to match one verb, so system
// message 1 answers.
TEST(Decompile, OlderVersionsGiveSourcesThatPlayTheSame) {
    fs::path dir = test_folder();
    write_text(dir / "game.adv", OLD_RULES);
    ASSERT_EQ(load_source(dir / "game.adv"), 0);
    Bytes current = compiled_content(dir / "current.quv");
    // Must be read while the game just compiled is still loaded; as_old_version needs the pool
    // length that belongs to these very bytes.
    uint32_t pool_length = db.pool_cursor;
    write_text(dir / "keys.txt", "n\nwave\nshake\nknock\nquit\n");
    struct Case {
        const char* name;
        const char* magic;
        const char* wave_answer;  // what "wave" gives in that version's rules
    } cases[] = {{"v20", "QVB2", "You wave or shake."}, {"v21", "QVBv21", "What?"}, {"v22", "QVBv22", "What?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path old_dir = dir / c.name, new_dir = dir / (std::string(c.name) + "_again");
        fs::create_directories(old_dir);
        fs::create_directories(new_dir);
        write_gzip(old_dir / "game.quv", as_old_version(current, pool_length, c.magic));
        fs::copy_file(dir / "keys.txt", old_dir / "keys.txt");
        fs::copy_file(dir / "keys.txt", new_dir / "keys.txt");
        ASSERT_EQ(run_quv(old_dir, {"--decompile", "game"}).status, 0);
        fs::copy_file(old_dir / "game.adv", new_dir / "game.adv");
        ASSERT_EQ(run_quv(new_dir, {"--compile", "game"}).status, 0);
        fs::remove(new_dir / "game.adv");
        std::vector<std::string> play = {"--keys=keys.txt", "--transcript=out.txt", "--seed=1", "game"};
        std::vector<std::string> binary_play = play;
        binary_play.insert(binary_play.begin(), "--binary");
        program_run old_run = run_quv(old_dir / ".", binary_play);
        program_run new_run = run_quv(new_dir, play);
        std::string old_transcript = read_text(old_dir / "out.txt");
        EXPECT_EQ(read_text(new_dir / "out.txt"), old_transcript);
        EXPECT_EQ(new_run.status, old_run.status);
        // Equal transcripts could also be equally wrong, so the answer right after the typed
        // "wave" is checked against the one expected for that version.
        EXPECT_NE(old_transcript.find(">wave\n" + std::string(c.wave_answer)), std::string::npos) << old_transcript;
    }
}

// Joins source lines the way the pool joins text lines.
std::string joined(const std::vector<std::string>& lines) {
    // Needs at least one line. A line that ends in a backslash is followed directly by the next,
    // others by one blank: "One\" and "two" give "One\two", while "a" and "b" give "a b".
    std::string text = lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!text.empty() && text.back() == '\\')
            text += lines[i];
        else
            text += " " + lines[i];
    }
    return text;
}

TEST(Decompile, TextsBreakOnlyWhereTheJoinPutsThemBack) {
    std::string long_words;
    for (int i = 0; i < 40; ++i) long_words += "word" + std::to_string(i) + " ";
    long_words += "end";
    struct Case {
        std::string text;
        size_t lines;  // 0: any number
        bool narrow;   // there are breaks enough for every line to fit the width
    } cases[] = {
        {"Short.", 1, true},
        {"", 1, true},
        {"One\\two\\three", 3, true},
        {long_words, 0, true},
        {std::string(100, 'x') + " " + std::string(100, 'y'), 2, false},
        {std::string(80, 'a') + " #not a definition [nor a header] @nor an include", 0, false},
        {std::string(80, 'a') + "  two blanks " + std::string(80, 'b'), 0, false},
        {std::string(80, 'a') + "\\ " + std::string(80, 'b'), 1, false},
        {std::string(200, 'z'), 1, false},
        {"Ends in a backslash\\", 1, true},
    };
    for (const Case& c : cases) {
        // The 3 is the room taken on the first line, which matches the limits below: 76 less 3
        // leaves 73 for it, and later lines have the full 76.
        std::vector<std::string> lines = text_lines(c.text.c_str(), 3);
        EXPECT_EQ(joined(lines), c.text);
        // The case with a backslash and a blank between the long runs must stay on one line:
        // broken after the backslash, the next line would start with a blank; broken at the blank,
        // the join would see the backslash and not put the blank back.
        EXPECT_TRUE(c.lines == 0 || lines.size() == c.lines) << lines.size() << " lines: " << c.text;
        for (size_t i = 1; i < lines.size(); ++i) {
            ASSERT_FALSE(lines[i].empty()) << c.text;
            // A continuation line that began with one of these characters could be taken for
            // something other than text, or lose its leading blank. The first line is exempt, as
            // it follows other text on its line.
            EXPECT_EQ(std::string("#[@| \t").find(lines[i][0]), std::string::npos) << lines[i];
        }
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(!c.narrow || lines[i].size() <= (i == 0 ? 73u : 76u)) << lines[i];
    }
}

TEST(Decompile, RuleLinesReadLikeTheirSource) {
    fs::path dir = test_folder();
    ASSERT_EQ(load_source(fs::path(QUV_SOURCE_DIR) / "examples/demo.adv"), 0);
    ASSERT_EQ(decompile_into(dir / "demo.adv"), 0);
    std::string source = read_text(dir / "demo.adv");
    // Each piece ends with its newline, so nothing may follow on the line, and pieces of two lines
    // also check that these are neighbours and indented alike.
    for (const char* line : {"if verb light noun lamp owned 2\n", "  while lt rings 3\n  do add rings 1 message 15\n",
                             "{+\n", "  if not eq answer 2\n", "then message 23 continue\n", "[Intro]\n#1,entrance.png\n"})
        EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
}

TEST(Decompile, TheRulePrinterGivesOneLinePerRecordAndLeavesTheTables) {
    fs::path dir = test_folder();
    write_text(dir / "game.adv",
               "[Verbs]\n#20,wave\n[Vars]\nrings\n[Actions]\nif verb wave\n{\n  while lt rings 3\n"
               "  do add rings 1\n}\nif verb wave\nthen message 1\n");
    ASSERT_EQ(load_source(dir / "game.adv"), 0);
    std::vector<statement_record> before = db.actions;
    std::vector<rule_source_line> lines = rule_source(ACTIONS_TABLE);
    ASSERT_EQ(lines.size(), before.size());
    std::string shown;
    for (const rule_source_line& line : lines) {
        EXPECT_TRUE(line.exact) << line.text;
        shown += std::string(size_t(2 * line.depth), ' ') + line.text + "\n";
    }
    EXPECT_EQ(shown, "if verb wave\n{\n  while lt rings 3\n  do add rings 1\n}\nif verb wave\nthen message 1\n");
    EXPECT_TRUE(rule_source(EVENTS_TABLE).empty());
    EXPECT_EQ(rule_source_of(before[2], KIND_WHILE).text, "while lt rings 3");
    ASSERT_EQ(db.actions.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        statement_record after = db.actions[i];
        EXPECT_EQ(after.line_kind, before[i].line_kind);
        EXPECT_EQ(std::memcmp(after.opcodes, before[i].opcodes, sizeof after.opcodes), 0);
        EXPECT_EQ(std::memcmp(after.arg1, before[i].arg1, sizeof after.arg1), 0);
        EXPECT_EQ(std::memcmp(after.arg2, before[i].arg2, sizeof after.arg2), 0);
    }
    EXPECT_TRUE(db.events.empty());
}

// The words of a source read earlier must not linger: the compiled game
// loaded after it has as many nouns, other words on the same numbers.
TEST(Decompile, TheRulePrinterNamesTheWordsOfTheGameLoadedNow) {
    fs::path dir = test_folder();
    write_text(dir / "rope.adv", "[Nouns]\n#1,rope\n#2,lamp\n[Actions]\nif noun rope\nthen message 1\n");
    ASSERT_EQ(load_source(dir / "rope.adv"), 0);
    ASSERT_EQ(write_compiled_game((dir / "rope.quv").c_str()), 0);
    write_text(dir / "lamp.adv", "[Nouns]\n#1,lamp\n#2,rope\n[Actions]\nif noun lamp\n");
    ASSERT_EQ(load_source(dir / "lamp.adv"), 0);
    // This call matters as much as its result: it makes the printer look up words while number 1
    // is "lamp". Only then does the later check, where number 1 is "rope", show that no earlier
    // names were kept.
    ASSERT_EQ(rule_source(ACTIONS_TABLE)[0].text, "if noun lamp");
    fresh_database();
    ASSERT_EQ(read_compiled_game((dir / "rope.quv").c_str()), 0);
    std::vector<rule_source_line> lines = rule_source(ACTIONS_TABLE);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "if noun rope");
    EXPECT_TRUE(lines[0].exact);
}

// The runs build on each other in one folder: the refused one must leave the source untouched, the
// forced one replaces it, and once the source is removed a plain run succeeds without --force.
TEST(Decompile, TheOptionKeepsAnExistingSourceUnlessForced) {
    fs::path dir = test_folder();
    write_text(dir / "game.adv", OLD_RULES);
    ASSERT_EQ(run_quv(dir, {"--compile", "game"}).status, 0);
    program_run kept = run_quv(dir, {"--decompile", "game"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("File game.adv exists (--force replaces it)!"), std::string::npos) << kept.err;
    EXPECT_EQ(read_text(dir / "game.adv"), OLD_RULES);

    // Also covers other ways to give the arguments: the file first and with its extension, and the
    // option in capitals.
    program_run forced = run_quv(dir, {"game.quv", "--DECOMPILE", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("Decompiled game.quv into game.adv"), std::string::npos) << forced.err;
    EXPECT_NE(read_text(dir / "game.adv").find("[Actions]\nif verb wave\nif verb shake\nthen message 1\nif verb knock\n{\n  if verb wave"), std::string::npos);

    fs::remove(dir / "game.adv");
    EXPECT_EQ(run_quv(dir, {"--decompile", "game"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "game.adv"));

    program_run missing = run_quv(dir, {"--decompile", "other"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("File other.quv not found!"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(dir / "other.adv"));
    // Looked at after all the runs, so neither a refused, a successful nor a failed one may leave
    // a temporary file behind.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
