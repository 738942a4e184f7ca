// SPDX-License-Identifier: GPL-2.0-or-later
// Where the source defines each entry and rule of the game index: its file
// and line, linked to the file, so that an author can go from the page to
// the line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

#include "index_page.h"

namespace {

const source_places* places = nullptr;

// A file: URL of the file, its bytes outside the plain ones escaped.
std::string file_url(const std::string& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    std::string path = error ? file : absolute.lexically_normal().string();
    static const char* HEX = "0123456789ABCDEF";
    std::string url = "file://";
    for (char byte : path) {
        unsigned char c = static_cast<unsigned char>(byte);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) url += char(c);
        else url += std::string("%") + HEX[c >> 4] + HEX[c & 15];
    }
    return url;
}

// The link's opening tag for each file, made once: a game has few files and
// thousands of entries.
std::map<std::string, std::string> link_starts;

std::string place_link(const std::vector<source_place>& table, size_t at) {
    if (at >= table.size() || table[at].line == 0) return "";
    const source_place& place = table[at];
    std::string& start = link_starts[place.file];
    if (start.empty())
        start = " <a class=\"file place\" href=\"" + html_escape(file_url(place.file)) + "\">" + html_escape(place.file) + ":";
    return start + std::to_string(place.line) + "</a>";
}

// The first entry of each number in the word tables, gathered once: a
// vocabulary may hold 32,000 words.
std::vector<size_t> first_verb, first_noun;

void gather_first_entries(const std::vector<vocabulary_entry>& words, std::vector<size_t>* first) {
    first->assign(32768, words.size());
    for (size_t i = words.size(); i-- > 0;)
        if (words[i].number >= 0) (*first)[size_t(words[i].number)] = i;
}

size_t first_entry(const std::vector<size_t>& first, int number) {
    return size_t(number) < first.size() ? first[size_t(number)] : SIZE_MAX;
}

}  // namespace

void prepare_index_places(const source_places* given) {
    places = given;
    link_starts.clear();
    if (!places) return;
    gather_first_entries(db.verbs, &first_verb);
    gather_first_entries(db.nouns, &first_noun);
}

std::string entity_place(index_entity kind, int number) {
    if (!places || number < 0) return "";
    size_t n = size_t(number);
    switch (kind) {
    case ENTITY_LOCATION: return place_link(places->locations, n);
    case ENTITY_OBJECT: return place_link(places->objects, n);
    case ENTITY_VARIABLE: return place_link(places->variables, n);
    case ENTITY_MESSAGE: return place_link(places->messages, n);
    case ENTITY_SYSMSG: return place_link(places->sysmsgs, n);
    case ENTITY_SHOW: return place_link(places->shows, n);
    case ENTITY_VERB: return place_link(places->verbs, first_entry(first_verb, number));
    case ENTITY_NOUN: return place_link(places->nouns, first_entry(first_noun, number));
    }
    return "";
}

std::string rule_place(int table, size_t first_record) {
    if (!places || table < 0 || table > 1) return "";
    return place_link(places->rules[table], first_record);
}
