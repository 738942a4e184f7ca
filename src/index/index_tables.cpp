// SPDX-License-Identifier: GPL-2.0-or-later
// The tables of the game index: the locations, the objects, the vocabulary
// and the variables, each row linked to what it names and to the rules that
// name it.
#include "index_page.h"

namespace {

// The content goes in as it stands, so callers must escape text before passing it; that is also
// what lets them pass links and badges. Without a css name the cell gets no class attribute.
std::string cell(const std::string& html, const char* css = nullptr) {
    return css ? "<td class=\"" + std::string(css) + "\">" + html + "</td>" : "<td>" + html + "</td>";
}

// Leaves the table and its body open: rows follow directly, and TABLE_END must close both. The
// number of columns has to match the cells each row writes, for example eight for a location row.
std::string table_head(std::initializer_list<const char*> columns) {
    std::string html = "<table>\n<thead><tr>";
    for (const char* column : columns) html += "<th>" + std::string(column) + "</th>";
    return html + "</tr></thead>\n<tbody>\n";
}

const char* TABLE_END = "</tbody>\n</table>\n";

std::string empty_note(const char* what) { return "<p class=\"none\">The game has no " + std::string(what) + ".</p>\n"; }

// The separator depends on whether anything has been written yet, not on the position, so empty
// parts at the front leave no stray separator: "", "a", "b" with ", " gives "a, b". An empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : separator) + part;
    return out;
}

// The words of a verb or noun number, in definition order.
std::string words_of(index_entity kind, int number) { return joined(words_of_number(kind, number), ", "); }

std::vector<std::string> object_links(const std::vector<int>& objects) {
    std::vector<std::string> links;
    for (int o : objects) links.push_back(object_link(o));
    return links;
}

// The special positions must be picked out first, since whatever is left is taken as a location
// number and linked.
std::string position_text(int position) {
    if (position == LOC_CARRIED) return "carried";
    if (position == LOC_WORN) return "worn";
    if (position == 0) return "nowhere";
    return location_link(position);
}

// The file name is shown for each picture that has one, while the image, the scrambled note and
// the problem text depend on what copying the pictures recorded for it. A location with no name,
// or an empty one, still gets a cell, so that the later columns stay in place.
std::string picture_cell(text_ref name, const index_page_input& input) {
    if (!name || !*pool_text(name)) return cell("");
    // The key is the name as the game stores it, before any escaping. It may be missing from the
    // map, so each use below checks for the end first.
    auto found = input.pictures->find(pool_text(name));
    std::string html;
    if (found != input.pictures->end() && !found->second.copied.empty())
        html = "<a href=\"" + html_escape(found->second.copied) + "\"><img src=\"" + html_escape(found->second.copied) +
               "\" alt=\"" + html_text(pool_text(name)) + "\" loading=\"lazy\"></a>";
    html += "<div class=\"file\">" + html_text(pool_text(name)) + "</div>";
    if (found != input.pictures->end() && found->second.scrambled) html += "<div class=\"note\">scrambled</div>";
    if (found != input.pictures->end() && !found->second.problem.empty())
        html += "<div class=\"problem\">" + html_escape(found->second.problem) + "</div>";
    return cell(html, "picture");
}

// The row's id is the anchor that location links elsewhere on the page lead to, so it must come
// from entity_anchor with the same number.
std::string location_row(int n, const index_page_input& input) {
    const location_record& location = db.locations[size_t(n)];
    std::string name = html_text(pool_text(location.name));
    if (n == 0) name += "<div class=\"note\">shown in the dark</div>";
    if (n == db.StartLocation) name += " <span class=\"badge\">start</span>";
    std::vector<std::string> exits;
    // Directions count from 1 but the exits array from 0, so direction 1 is exits[0]. An exit of 0
    // is closed and gets no line.
    for (int k = 1; k <= DIRECTION_COUNT; ++k) {
        int to = location.exits[k - 1];
        if (to == 0) continue;
        const char* direction = direction_name(k);
        // A direction whose name is null or empty is shown by its number, such as "direction 7",
        // so the exit still appears.
        std::string label = direction && *direction ? html_text(direction) : "direction " + std::to_string(k);
        exits.push_back("<span class=\"direction\">" + label + "</span> " + location_link(to));
    }
    // Position 0 is nowhere, not the darkness.
    std::vector<std::string> objects = n > 0 ? object_links(index_lookup().objects_at[size_t(n)]) : std::vector<std::string>();
    return "<tr id=\"" + entity_anchor(ENTITY_LOCATION, n) + "\">" +
           cell(std::to_string(n) + entity_place(ENTITY_LOCATION, n), "number") +
           cell(name, "name") + picture_cell(location.picture, input) +
           cell(location.flags & LOC_DARK ? "dark" : "") + cell(joined(exits, "<br>")) +
           cell(joined(objects, "<br>")) + cell(html_text(pool_text(location.description), true), "text") +
           cell(rule_references(*input.rules, ENTITY_LOCATION, n), "refs") + "</tr>\n";
}

// The flags are separate bits, so one object can show several, as in "takeable, gives light"; with
// none of these set the cell stays empty.
std::string object_flags(int flags) {
    std::vector<std::string> names;
    if (flags & OBJ_TAKEABLE) names.push_back("takeable");
    if (flags & OBJ_WEARABLE) names.push_back("wearable");
    if (flags & OBJ_LIGHT) names.push_back("gives light");
    return joined(names, ", ");
}

// The noun cell starts as the bare number and becomes a link only when the vocabulary has a word
// for it, because a number without words has no row to link to. Noun 40 with the words lamp and
// lantern reads "40: lamp, lantern".
std::string object_row(int n, const index_page_input& input) {
    const object_record& object = db.objects[size_t(n)];
    std::string noun = std::to_string(object.noun);
    std::string words = words_of(ENTITY_NOUN, object.noun);
    if (!words.empty()) noun = entity_link(ENTITY_NOUN, object.noun, noun + ": " + words);
    return "<tr id=\"" + entity_anchor(ENTITY_OBJECT, n) + "\">" +
           cell(std::to_string(n) + entity_place(ENTITY_OBJECT, n), "number") +
           cell(html_text(pool_text(object.name)), "name") + cell(position_text(object.initial_location)) +
           cell(object_flags(object.flags)) + cell(noun) +
           cell(object.examine_text ? html_text(pool_text(object.examine_text), true)
                                    : "<span class=\"note\">no examine text (system message 7)</span>",
                "text") +
           cell(rule_references(*input.rules, ENTITY_OBJECT, n), "refs") + "</tr>\n";
}

// What the program does with a verb number when no rule takes the command.
std::string builtin_verb(int number) {
    // The first entry belongs to verb 11 and the last to verb 23, so verb 14 is at index 3, "get".
    // The null entries stand for verbs 19 and 20, which have nothing to show; they must stay, or
    // save, restore and quit would move to the wrong numbers.
    static const char* const BUILTIN[] = {
        "inventory", "look", "examine", "get", "drop", "wear", "remove", "shows system message 9",
        nullptr, nullptr, "save", "restore", "quit",
    };
    // Verb numbers from 1 up to the number of directions are movements, and they are tested before
    // the table.
    if (number >= 1 && number <= DIRECTION_COUNT) {
        const char* name = direction_name(number);
        return "go " + (name && *name ? html_text(name) : "in direction " + std::to_string(number));
    }
    // The range test keeps the index between 0 and 12, and the null test must come before the
    // value becomes a string.
    if (number >= 11 && number <= 23 && BUILTIN[number - 11]) return BUILTIN[number - 11];
    return "";
}

// Each number of a vocabulary table once, in the order first defined.
std::vector<int> word_numbers(const std::vector<vocabulary_entry>& table) {
    std::vector<int> numbers;
    // One flag for each number from 0 to 32767, the same span the source places use for their
    // first entries. Negative numbers are left out, as they cannot be an index. Entries numbered
    // 14, 15, 14 give 14, 15.
    std::vector<bool> seen(32768);
    for (const vocabulary_entry& entry : table)
        if (entry.number >= 0 && !seen[size_t(entry.number)]) seen[size_t(entry.number)] = true, numbers.push_back(entry.number);
    return numbers;
}

}  // namespace

// A slot counts as a location only when it has a name. The loop starts at 0, unlike those for
// objects and variables, because location 0 holds what is shown in the dark.
std::string locations_section(const index_page_input& input) {
    std::string html = "<section id=\"locations\">\n<h2>Locations</h2>\n";
    bool any = false;
    std::string rows;
    for (size_t n = 0; n < db.locations.size(); ++n)
        if (db.locations[n].name) any = true, rows += location_row(int(n), input);
    if (!any) return html + empty_note("locations") + "</section>\n";
    return html +
           table_head({"#", "Location", "Picture", "Dark", "Exits", "Objects at the start", "Description", "Rules"}) +
           rows + TABLE_END + "</section>\n";
}

// Slot 0 is passed over and unnamed slots are skipped, but the numbers are kept, so anchors still
// match the links. Each object adds text to the rows, so empty rows mean there are no objects.
std::string objects_section(const index_page_input& input) {
    std::string html = "<section id=\"objects\">\n<h2>Objects</h2>\n";
    std::string rows;
    for (size_t n = 1; n < db.objects.size(); ++n)
        if (db.objects[n].name) rows += object_row(int(n), input);
    if (rows.empty()) return html + empty_note("objects") + "</section>\n";
    return html + table_head({"#", "Object", "Starts", "Flags", "Noun", "Examine text", "Rules"}) + rows +
           TABLE_END + "</section>\n";
}

std::string vocabulary_section(const index_page_input& input) {
    std::string html = "<section id=\"vocabulary\">\n<h2>Vocabulary</h2>\n<h3>Verbs</h3>\n";
    // Rows are made per number, not per word: synonyms share one row, which keeps each id unique
    // on the page. The place beside the number is that of the first word defined with it.
    std::vector<int> verbs = word_numbers(db.verbs), nouns = word_numbers(db.nouns);
    if (verbs.empty()) html += empty_note("verbs");
    else {
        html += table_head({"#", "Words", "Without a rule", "Rules"});
        for (int n : verbs)
            html += "<tr id=\"" + entity_anchor(ENTITY_VERB, n) + "\">" +
                    cell(std::to_string(n) + entity_place(ENTITY_VERB, n), "number") +
                    cell(words_of(ENTITY_VERB, n), "name") + cell(builtin_verb(n)) +
                    cell(rule_references(*input.rules, ENTITY_VERB, n), "refs") + "</tr>\n";
        html += TABLE_END;
    }
    html += "<h3>Nouns</h3>\n";
    if (nouns.empty()) return html + empty_note("nouns") + "</section>\n";
    html += table_head({"#", "Words", "Objects", "Rules"});
    for (int n : nouns) {
        // The noun number indexes this list directly, so the lookups must be prepared before the
        // page is built and must reach each number in the vocabulary.
        std::vector<std::string> objects = object_links(index_lookup().objects_by_noun[size_t(n)]);
        html += "<tr id=\"" + entity_anchor(ENTITY_NOUN, n) + "\">" +
                cell(std::to_string(n) + entity_place(ENTITY_NOUN, n), "number") +
                cell(words_of(ENTITY_NOUN, n), "name") + cell(joined(objects, "<br>")) +
                cell(rule_references(*input.rules, ENTITY_NOUN, n), "refs") + "</tr>\n";
    }
    return html + TABLE_END + "</section>\n";
}

std::string variables_section(const index_page_input& input) {
    std::string html = "<section id=\"variables\">\n<h2>Variables</h2>\n";
    // Slot 0 is not listed, so a table holding just that slot counts as having no variables.
    if (db.variables.size() < 2) return html + empty_note("variables") + "</section>\n";
    html += table_head({"#", "Name", "Rules"});
    // Every slot from 1 gets a row, whatever its name. The name is a field of 8 bytes in code page
    // 437, so it is turned into UTF-8 first and escaped after that.
    for (size_t n = 1; n < db.variables.size(); ++n)
        html += "<tr id=\"" + entity_anchor(ENTITY_VARIABLE, int(n)) + "\">" +
                cell(std::to_string(n) + entity_place(ENTITY_VARIABLE, int(n)), "number") +
                cell(html_escape(utf8_from_cp437(field_text(db.variables[n].name, 8).c_str(), LAYOUT_AS_SYMBOLS)), "name") +
                cell(rule_references(*input.rules, ENTITY_VARIABLE, int(n)), "refs") + "</tr>\n";
    return html + TABLE_END + "</section>\n";
}
