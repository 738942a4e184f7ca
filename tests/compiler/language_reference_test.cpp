// SPDX-License-Identifier: GPL-2.0-or-later
// docs/language.md against the compiler: its headings name exactly the
// sections, settings, rule lines, conditions, actions and diagnostics the
// compiler knows, and every example in it compiles as it says.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "compiler_test_support.h"
#include "database/rule_language.h"

namespace {

// One fenced example: its info string ("adv", "adv warning 1", ...), its
// text and the headings it stands under.
struct example {
    std::string info;
    std::string text;
    std::string chapter;  // the "## " heading
    std::string entry;    // the "### " heading
};

// Examples keep their order in the document; the first one is compiled in front of each later one.
struct reference {
    std::map<std::string, std::vector<std::string>> entries;  // chapter -> its "### " headings
    std::vector<example> examples;
};

// Walks the document line by line, with `open` non-null between the fences, so a heading or header
// inside an example is kept as its text.
reference read_reference() {
    std::ifstream in(std::string(QUV_SOURCE_DIR) + "/docs/language.md");
    EXPECT_TRUE(in) << "docs/language.md cannot be read";
    reference ref;
    std::string line, chapter, entry;
    example* open = nullptr;
    while (std::getline(in, line)) {
        if (open) {
            if (line == "```")
                open = nullptr;
            else
                open->text += line + "\n";
        } else if (line.rfind("```", 0) == 0) {
            ref.examples.push_back({line.substr(3), "", chapter, entry});
            // The pointer stays good because nothing is appended to the vector until the closing
            // fence has set it back to null.
            open = &ref.examples.back();
        } else if (line.rfind("### ", 0) == 0) {
            entry = line.substr(4);
            ref.entries[chapter].push_back(entry);
        } else if (line.rfind("## ", 0) == 0) {
            chapter = line.substr(3);
            // An example placed before the chapter's first entry then has an empty entry, not the
            // last one of the chapter before.
            entry.clear();
            // Indexing alone creates the chapter, so one without entries is still listed, with an
            // empty vector.
            ref.entries[chapter];
        }
    }
    EXPECT_EQ(open, nullptr) << "an example is not closed";
    return ref;
}

std::vector<std::string> sorted(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

template <size_t N>
std::vector<std::string> keyword_words(const rule_keyword (&table)[N]) {
    std::vector<std::string> words;
    for (const rule_keyword& k : table) words.push_back(k.word);
    return words;
}

// Without a space, find gives npos and the whole text comes back.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string lower(std::string s) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The keyword of that word in the table of a kind of line, nullptr when it is none.
const rule_keyword* find_keyword(const std::string& word, char kind) {
    keyword_table table = keywords_of_kind(kind);
    // Only the word looked up is lowered, so a table word matches only if it is stored in lower
    // case.
    for (int i = 0; i < table.count; ++i)
        if (lower(word) == table.keywords[i].word) return &table.keywords[i];
    return nullptr;
}

bool is_number(const std::string& word) {
    // A sign moves the test on to the second character: "-5" is a number, "-" alone is not. Only
    // that one digit is looked at, so "5x" counts too.
    size_t digit = word[0] == '-' || word[0] == '+' ? 1 : 0;
    return digit < word.size() && std::isdigit(static_cast<unsigned char>(word[digit]));
}

// The diagnostic codes the reader printed, "Warning 1" and so on.
std::vector<std::string> printed_codes(const std::string& output) {
    std::vector<std::string> codes;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Warning ", 0) == 0 || line.rfind("Error ", 0) == 0)
            codes.push_back(line.substr(0, line.find(" at line")));
    return codes;
}

// An example's source: a block without a header holds rule lines.
std::string example_source(const std::string& text) { return text[0] == '[' ? text : "[Actions]\n" + text; }

using LanguageReference = CompilerTest;

TEST_F(LanguageReference, HeadingsNameEveryKeywordTheCompilerKnows) {
    reference ref = read_reference();
    std::vector<std::string> sections, settings, kinds;
    for (int i = 0; section_header_text(i); ++i) sections.push_back(section_header_text(i));
    for (int i = 0; system_setting_key(i); ++i) settings.push_back(system_setting_key(i));
    for (const line_kind_form& k : LINE_KINDS) kinds.push_back(k.word);
    std::vector<std::string> rule_lines;
    // A rule line's heading may go on after its keyword, so just the first word is compared.
    for (const std::string& entry : ref.entries["Rule lines"]) rule_lines.push_back(first_word(entry));
    std::vector<std::string> diagnostics;
    // Warnings are positive codes and errors negative ones, while the headings write both without
    // a sign.
    for (int code : {WARNING_REFUSED, WARNING_FIELD_MISSING, ERROR_REFUSED, ERROR_POOL_FULL, ERROR_NO_INCLUDE})
        diagnostics.push_back((code > 0 ? "Warning " : "Error ") + std::to_string(code > 0 ? code : -code));

    // Sorting makes the order of the headings irrelevant, but a heading written twice still fails.
    // A missing chapter reads as an empty list and fails as well.
    EXPECT_EQ(sorted(ref.entries["Sections"]), sorted(sections));
    EXPECT_EQ(sorted(ref.entries["Settings"]), sorted(settings));
    EXPECT_EQ(sorted(rule_lines), sorted(kinds));
    EXPECT_EQ(sorted(ref.entries["Conditions"]), sorted(keyword_words(CONDITION_KEYWORDS)));
    EXPECT_EQ(sorted(ref.entries["Actions"]), sorted(keyword_words(ACTION_KEYWORDS)));
    EXPECT_EQ(sorted(ref.entries["Diagnostics"]), sorted(diagnostics));
}

// Every entry of the keyword chapters shows its keyword at work: the
// example's record holds the keyword's code, with the arguments written
// after it (a number as written, a name resolved to something other than 0).
void expect_keyword_compiled(const example& e, const std::vector<statement_record>& records) {
    char kind = e.chapter == "Conditions" ? KIND_IF : KIND_ACTION;
    const rule_keyword* keyword = find_keyword(e.entry, kind);
    ASSERT_NE(keyword, nullptr);
    // Counts the records used up: each line that is neither blank nor a header takes the next one.
    // This pairing needs one record per line and a prelude that adds none to the same table.
    size_t record = 0;
    bool seen = false;
    std::istringstream in(e.text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words = split_words(line);
        if (words.empty() || words[0][0] == '[') continue;
        ASSERT_LT(record, records.size());
        const statement_record& r = records[record++];
        auto at = std::find_if(words.begin(), words.end(), [&](const std::string& w) { return lower(w) == e.entry; });
        if (at == words.end()) continue;
        // A word can be both a condition and an action; a line of the other sort is skipped, its
        // record already counted.
        if (is_condition_kind(kind) != is_condition_kind(r.line_kind)) continue;
        // The slot of the keyword's first use, matching the first occurrence found in the line;
        // the same index then reads both argument arrays.
        int slot = int(std::find(r.opcodes, r.opcodes + OPCODE_SLOTS, keyword->code) - r.opcodes);
        ASSERT_LT(slot, OPCODE_SLOTS) << line;
        seen = true;
        const int16_t* args[2] = {r.arg1, r.arg2};
        // At most two words after the keyword are arguments, fewer when the line ends or another
        // keyword of its table follows. For a keyword followed by "5 lamp", arg1 must be 5 and
        // arg2 anything but 0.
        for (int n = 0; n < 2 && ++at != words.end() && !find_keyword(*at, r.line_kind); ++n) {
            if (is_number(*at))
                EXPECT_EQ(args[n][slot], std::atoi(at->c_str())) << line;
            else
                EXPECT_NE(args[n][slot], 0) << line << ": \"" << *at << "\" names nothing";
        }
    }
    // Without this, an example that never uses its keyword would pass with nothing compared.
    EXPECT_TRUE(seen) << "the example does not use " << e.entry;
}

TEST_F(LanguageReference, EveryExampleCompilesAsItSays) {
    reference ref = read_reference();
    ASSERT_FALSE(ref.examples.empty());
    ASSERT_EQ(ref.examples[0].info, "adv prelude");
    const std::string prelude = ref.examples[0].text;
    std::map<std::string, char> kinds;
    for (const line_kind_form& k : LINE_KINDS) kinds[k.word] = k.kind;

    for (size_t i = 1; i < ref.examples.size(); ++i) {
        const example& e = ref.examples[i];
        SCOPED_TRACE(e.chapter + " / " + e.entry + ":\n" + e.text);
        // The framework calls this once per test, so the loop repeats it; otherwise records of
        // earlier examples would pile up and upset the pairing of lines with records.
        SetUp();
        if (e.info.rfind("adv", 0) != 0) continue;  // an example of output, not of source
        read_outcome out = read_text(prelude + example_source(e.text));
        // "adv warning 1" leaves "warning 1"; plain "adv" leaves nothing, which means the example
        // must compile silently.
        std::string expected = e.info.size() > 4 ? e.info.substr(4) : "";
        if (expected.empty()) {
            EXPECT_EQ(out.output, "");
            EXPECT_EQ(out.result, 0);
        } else {
            std::vector<std::string> codes = printed_codes(out.output);
            // An empty list would let the loop below pass unchecked. The same code may be printed
            // several times, but a different one fails.
            ASSERT_FALSE(codes.empty()) << out.output;
            for (const std::string& code : codes) EXPECT_EQ(lower(code), expected) << out.output;
        }
        // Rule lines land in one of two tables, and the header opening the example tells which; an
        // example without a header is compiled under [Actions].
        bool in_events = e.text.rfind("[Events]", 0) == 0;
        const std::vector<statement_record>& records = in_events ? db.events : db.actions;
        // A failed ASSERT in there leaves only that function, so the remaining examples are still
        // tried.
        if (e.chapter == "Conditions" || e.chapter == "Actions") expect_keyword_compiled(e, records);
        if (e.chapter == "Rule lines") {
            char kind = kinds[first_word(e.entry)];
            EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                    [&](const statement_record& r) { return r.line_kind == kind; }));
        }
        if (e.chapter == "Sections" || e.chapter == "Settings") {
            // A setting's example has to open with the [System] header and the setting right below
            // it, a section's with its own header; case is ignored.
            std::string wanted = e.chapter == "Sections" ? e.entry : "[System]\n" + e.entry;
            EXPECT_EQ(lower(e.text.substr(0, wanted.size())), lower(wanted));
        }
    }
}

}  // namespace
