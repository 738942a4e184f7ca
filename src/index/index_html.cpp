// SPDX-License-Identifier: GPL-2.0-or-later
// HTML text for the game index: game texts turned into escaped UTF-8, and
// the anchors and names of the entries rules point to.
#include <cstdint>
#include <cstring>

#include "../platform/platform.h"
#include "index_page.h"

namespace {

// Characters with a meaning in HTML, in text and in quoted attributes alike.
const char* html_entity(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

}  // namespace

// Works byte by byte on UTF-8: every byte of a multi-byte character is 0x80 or above, so none can
// match an entity. Escape a text only once, since a second pass turns "&lt;" into "&amp;lt;".
std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (const char* entity = html_entity(c)) out += entity;
        else out += c;
    }
    return out;
}

// The order matters: the line breaks go in after escaping, or their own angle brackets would be
// escaped too. With `breaks`, "a<b\c" becomes "a&lt;b<br>c"; without it the backslash stays as it
// is.
std::string html_text(const char* text, bool breaks) {
    std::string escaped = html_escape(utf8_from_cp437(text, LAYOUT_AS_SYMBOLS));
    if (!breaks) return escaped;
    std::string out;
    for (char c : escaped) {
        if (c == '\\') out += "<br>";
        else out += c;
    }
    return out;
}

namespace {

// `anchor` becomes part of a link target, so it has no blanks; `label` is what the reader sees.
struct entity_naming {
    const char* anchor;
    const char* label;
};

// Indexed directly by index_entity, so the rows must stand in the order of its values.
constexpr entity_naming ENTITY_NAMES[] = {
    {"location", "location"}, {"object", "object"}, {"variable", "variable"}, {"message", "message"},
    {"sysmsg", "system message"}, {"show", "show"}, {"verb", "verb"}, {"noun", "noun"},
};

}  // namespace

std::string entity_anchor(index_entity kind, int number) {
    return std::string(ENTITY_NAMES[kind].anchor) + "-" + std::to_string(number);
}

std::string entity_label(index_entity kind, int number) {
    return std::string(ENTITY_NAMES[kind].label) + " " + std::to_string(number);
}

// Each table case tests the range before it reads the entry. Variable 0 never counts as defined.
// Verbs and nouns are looked up in the gathered words, so before prepare_index_lookups has run
// none of them exists.
bool entity_exists(index_entity kind, int number) {
    if (number < 0) return false;
    size_t n = size_t(number);
    switch (kind) {
    case ENTITY_LOCATION: return n < db.locations.size() && db.locations[n].name;
    case ENTITY_OBJECT: return n < db.objects.size() && db.objects[n].name;
    case ENTITY_VARIABLE: return n > 0 && n < db.variables.size();
    case ENTITY_MESSAGE: return n < db.messages.size() && db.messages[n];
    case ENTITY_SYSMSG: return n < size_t(SYSMSG_SLOTS) && db.system_messages[n];
    case ENTITY_SHOW: return n < db.shows.size() && (db.shows[n].text || db.shows[n].picture);
    case ENTITY_VERB:
    case ENTITY_NOUN: return !words_of_number(kind, number).empty();
    }
    return false;
}

// `text` goes into the page as it is, so the caller must have escaped it.
std::string entity_link(index_entity kind, int number, const std::string& text) {
    if (!entity_exists(kind, number)) return text + " <span class=\"missing\">(not defined)</span>";
    return "<a href=\"#" + entity_anchor(kind, number) + "\">" + text + "</a>";
}

// The check comes first because an undefined number may lie outside the table; it then shows as
// "location 7" with the not-defined mark.
std::string location_link(int number) {
    if (!entity_exists(ENTITY_LOCATION, number)) return entity_link(ENTITY_LOCATION, number, entity_label(ENTITY_LOCATION, number));
    return entity_link(ENTITY_LOCATION, number,
                       std::to_string(number) + ". " + html_text(pool_text(db.locations[size_t(number)].name)));
}

std::string object_link(int number) {
    if (!entity_exists(ENTITY_OBJECT, number)) return entity_link(ENTITY_OBJECT, number, entity_label(ENTITY_OBJECT, number));
    return entity_link(ENTITY_OBJECT, number,
                       std::to_string(number) + ". " + html_text(pool_text(db.objects[size_t(number)].name)));
}
