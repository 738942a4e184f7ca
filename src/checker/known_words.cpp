// SPDX-License-Identifier: GPL-2.0-or-later
// Word lookups and suggestions for the checks.
#include "known_words.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "check_context.h"

namespace {

// Finds the number of a known word and, for an unknown one, the closest known word to suggest.
// take_in loads both kinds of lookup from db once the game is read. A suggester measures the word
// against each entry of a short list; for a long one it first narrows the candidates through an
// index of shortened words, built on first use. In both cases distance decides, so the index
// affects speed and reach but not how closeness is judged.
constexpr size_t SHORT_LIST = 256;   // compared word by word
constexpr size_t LONGEST_WORD = 32;  // longer words get no suggestion

char lowered(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Edits (insert, delete, replace, swap two neighbours) from a to b, case
// ignored; anything above `limit` is limit + 1.
int distance(const std::string& a, const std::string& b, int limit) {
    size_t n = a.size(), m = b.size();
    // This test also keeps n and m within the fixed array below.
    if (n > LONGEST_WORD || m > LONGEST_WORD) return limit + 1;
    // One edit changes the length by at most one, so the difference in length is a lower bound on
    // the distance.
    if (std::abs(int(n) - int(m)) > limit) return limit + 1;
    // d[i][j] is the number of edits from the first i letters of a to the first j of b.
    int d[LONGEST_WORD + 1][LONGEST_WORD + 1];
    for (size_t i = 0; i <= n; ++i) d[i][0] = int(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = int(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            int cost = lowered(a[i - 1]) == lowered(b[j - 1]) ? 0 : 1;
            int best = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one edit: for "form" and "from", d[3][3] becomes
            // d[1][1] + 1 = 1, where two replacements would cost 2.
            if (i > 1 && j > 1 && lowered(a[i - 1]) == lowered(b[j - 2]) && lowered(a[i - 2]) == lowered(b[j - 1]))
                best = std::min(best, d[i - 2][j - 2] + 1);
            d[i][j] = best;
        }
    return std::min(d[n][m], limit + 1);
}

// A word of at most 8 letters, lowered, as one number (0 for longer ones).
uint64_t key_of(const std::string& word) {
    // The first letter goes in the lowest byte: "ab" is 97 + 98 * 256 = 25185. An empty word also
    // gives 0, so callers treat 0 as no key.
    if (word.size() > 8) return 0;
    uint64_t key = 0;
    for (size_t i = 0; i < word.size(); ++i) key |= uint64_t(static_cast<unsigned char>(lowered(word[i]))) << (8 * i);
    return key;
}

// The word with up to `deletions` letters taken out, itself included.
void variants_of(const std::string& word, int deletions, std::vector<std::string>& out) {
    out.push_back(word);
    if (deletions == 0) return;
    for (size_t i = 0; i < word.size(); ++i) {
        // The same result can come up more than once: "abc" with two deletions yields ten entries,
        // "a", "b" and "c" twice each.
        std::string shorter = word.substr(0, i) + word.substr(i + 1);
        variants_of(shorter, deletions - 1, out);
    }
}

}  // namespace

void word_suggester::build_index() const {
    indexed_ = true;
    std::vector<std::string> variants;
    for (size_t w = 0; w < words_.size(); ++w) {
        variants.clear();
        // Two deletions match the largest limit suggest uses; a higher limit there would need more
        // here. Variants over eight letters have no key, so a ten-letter word is indexed only with
        // two letters removed.
        variants_of(words_[w], 2, variants);
        for (const std::string& v : variants)
            if (uint64_t key = key_of(v)) variants_.push_back({key, int(w)});
    }
    // Sorting by key, then word, lets closest use lower_bound and brings duplicates together for
    // unique.
    std::sort(variants_.begin(), variants_.end());
    variants_.erase(std::unique(variants_.begin(), variants_.end()), variants_.end());
}

// The closest word within `limit` edits, the first in the list on a tie.
const std::string* word_suggester::closest(const std::string& word, int limit) const {
    int best_distance = limit + 1;
    int best = -1;
    auto consider = [&](int w) {
        if (words_[size_t(w)].empty()) return;
        int d = distance(word, words_[size_t(w)], limit);
        // The index yields candidates in no list order, so a tie is settled by position. While
        // best is -1, a distance of limit + 1 is never accepted.
        if (d < best_distance || (d == best_distance && w < best)) {
            best_distance = d;
            best = w;
        }
    };
    if (words_.size() <= SHORT_LIST) {
        for (size_t w = 0; w < words_.size(); ++w) consider(int(w));
    } else {
        if (!indexed_) build_index();
        std::vector<std::string> variants;
        // Letters are removed from both sides because a replacement costs one on each: "lanp" and
        // "lamp" meet at "lap". A shared variant only nominates a word; consider measures the real
        // distance.
        variants_of(word, limit, variants);
        for (const std::string& v : variants) {
            uint64_t key = key_of(v);
            if (!key) continue;
            // Word indexes start at 0, so (key, 0) is the lowest entry this key can have.
            auto at = std::lower_bound(variants_.begin(), variants_.end(), std::make_pair(key, 0));
            for (; at != variants_.end() && at->first == key; ++at) consider(at->second);
        }
    }
    return best < 0 ? nullptr : &words_[size_t(best)];
}

std::string word_suggester::suggest(const std::string& word) const {
    // One edit in a short word, two in a longer one; nothing for two letters.
    int limit = word.size() < 3 ? 0 : word.size() < 6 ? 1 : 2;
    if (limit == 0) return "";
    const std::string* best = closest(word, limit);
    return best ? " (did you mean " + in_quotes(*best) + "?)" : "";
}

// The suggester lives for one question, so a long list is indexed anew on each call; those in
// known_words keep their index.
std::string did_you_mean(const std::string& word, const std::vector<std::string>& candidates) {
    return word_suggester(candidates).suggest(word);
}

namespace {

std::vector<std::string> keyword_words(keyword_table table) {
    std::vector<std::string> words;
    for (int i = 0; i < table.count; ++i) words.push_back(table.keywords[i].word);
    return words;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

void known_words::take_in() {
    verb_index.catch_up(db.verbs, &vocabulary_entry::word);
    noun_index.catch_up(db.nouns, &vocabulary_entry::word);
    variable_index.catch_up(db.variables, &variable_record::name);
    verbs = word_suggester(verb_words());
    nouns = word_suggester(noun_words());
    variables = word_suggester(variable_names());
    nouns_and_variables = word_suggester(joined(noun_words(), variable_names()));
    conditions = word_suggester(joined(keyword_words(keywords_of_kind(KIND_IF)), variable_names()));
    actions = word_suggester(keyword_words(keywords_of_kind(KIND_ACTION)));
    object_of_noun.assign(size_t(HIGHEST_WORD_NUMBER) + 1, 0);
    // Counting down lets the lowest object win a shared noun: if objects 3 and 7 both have noun
    // 20, 7 is written first and then replaced by 3. An entry left at 0 means no object.
    for (int n = highest_object(); n >= 1; --n) {
        int noun = db.objects[size_t(n)].noun;
        if (object_defined(n) && noun >= 0 && noun <= HIGHEST_WORD_NUMBER) object_of_noun[size_t(noun)] = n;
    }
}

// Returns the number stored in the entry, not its position in the table; 0 means the word is
// unknown.
int16_t known_words::verb_number(const std::string& word) const {
    int at = verb_index.find(word.c_str());
    return at < 0 ? 0 : db.verbs[size_t(at)].number;
}

int16_t known_words::noun_number(const std::string& word) const {
    int at = noun_index.find(word.c_str());
    return at < 0 ? 0 : db.nouns[size_t(at)].number;
}

// Unlike the verb and noun lookups, this returns the position itself. Slot 0 counts as not found,
// in line with variable_names, which skips it.
int16_t known_words::variable_slot(const std::string& word) const {
    int at = variable_index.find(word.c_str());
    return at <= 0 ? 0 : int16_t(at);
}
