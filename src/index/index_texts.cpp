// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the game index: the messages, the shows and the system
// messages, each with the rules that show it.
#include "index_page.h"

namespace {

// What the program itself shows a system message slot for.
const char* program_use(int slot) {
    // These texts go into the page without escaping, so they must be valid HTML as written. A slot
    // without a use gives an empty string, not null: texts_section reads its first character and
    // builds a string from it.
    switch (slot) {
    case SYSMSG_NOT_UNDERSTOOD: return "no rule and no built-in verb took the command";
    case SYSMSG_NOT_HERE: return "examine, get, drop: the object is not where the verb needs it";
    case SYSMSG_CANNOT: return "get, drop, wear, remove: the object lacks the flag, or is not carried or worn";
    case SYSMSG_HANDS_FULL: return "get: MaxItems objects are carried already";
    case SYSMSG_NO_EXIT: return "no exit in that direction";
    case SYSMSG_NO_EXAMINE_TEXT: return "examine: the object has no examine text";
    case SYSMSG_NOT_QUITE: return "a rule knew the verb and the noun, but its other conditions failed";
    case SYSMSG_VERB_18: return "verb 18";
    case SYSMSG_DONE: return "a movement or object verb succeeded";
    case SYSMSG_OBJECTS_HERE: return "opens the list of objects at the location";
    case SYSMSG_INVENTORY: return "opens the inventory";
    case SYSMSG_WORN: return "follows the name of each worn object";
    case SYSMSG_NOTHING_CARRIED: return "ends an empty inventory";
    case SYSMSG_EXITS: return "opens the list of exits";
    case SYSMSG_SAVE_SLOT: return "save: which slot?";
    case SYSMSG_RESTORE_SLOT: return "restore: which slot?";
    case SYSMSG_RESTORE_AT_START: return "start of a game: restore a saved game?";
    case SYSMSG_REALLY_QUIT: return "quit: really?";
    case SYSMSG_SAVE_FIRST: return "quit: save first?";
    case SYSMSG_PLAY_AGAIN: return "end of a game: play again?";
    case SYSMSG_FILE_PROBLEM: return "a saved game cannot be written or read";
    default: return "";
    }
}

// The cells arrive as whole td elements, not as their contents. The number and the rules are added
// around them, so a table needs two more headings than the cells passed in: one cell for a message
// makes three columns.
std::string row(index_entity kind, int n, const std::vector<std::string>& cells, const game_rules& rules) {
    std::string html = "<tr id=\"" + entity_anchor(kind, n) + "\"><td class=\"number\">" + std::to_string(n) +
                       entity_place(kind, n) + "</td>";
    for (const std::string& c : cells) html += c;
    return html + "<td class=\"refs\">" + rule_references(rules, kind, n) + "</td></tr>\n";
}

// A show that has a picture but no text also comes through here with a zero reference, so this
// relies on pool_text accepting one.
std::string text_cell(text_ref text) { return "<td class=\"text\">" + html_text(pool_text(text), true) + "</td>"; }

}  // namespace

std::string texts_section(const index_page_input& input) {
    const game_rules& rules = *input.rules;
    std::string html = "<section id=\"messages\">\n<h2>Messages</h2>\n";
    std::string rows;
    // Empty slots are skipped without renumbering: with slots 1 and 3 set, the rows are 1 and 3,
    // as the rules name them.
    for (size_t n = 1; n < db.messages.size(); ++n)
        if (db.messages[n]) rows += row(ENTITY_MESSAGE, int(n), {text_cell(db.messages[n])}, rules);
    html += rows.empty() ? "<p class=\"none\">The game has no messages.</p>\n"
                         : "<table>\n<thead><tr><th>#</th><th>Text</th><th>Rules</th></tr></thead>\n<tbody>\n" + rows +
                               "</tbody>\n</table>\n";
    html += "</section>\n<section id=\"shows\">\n<h2>Shows</h2>\n";
    // The same string collects the rows of each table, so without this the messages would appear
    // again among the shows.
    rows.clear();
    for (size_t n = 1; n < db.shows.size(); ++n) {
        const show_record& show = db.shows[n];
        // Either part is enough for a row. A show with text but no picture is kept on purpose,
        // with a note in the picture column, since its text would otherwise be missing from the
        // page.
        if (!show.text && !show.picture) continue;
        std::string picture = show.picture ? html_text(pool_text(show.picture))
                                           : "<span class=\"problem\">none: the show is never displayed</span>";
        rows += row(ENTITY_SHOW, int(n), {"<td class=\"file\">" + picture + "</td>", text_cell(show.text)}, rules);
    }
    html += rows.empty() ? "<p class=\"none\">The game has no shows.</p>\n"
                         : "<table>\n<thead><tr><th>#</th><th>Picture</th><th>Text</th><th>Rules</th></tr></thead>\n"
                           "<tbody>\n" + rows + "</tbody>\n</table>\n";
    html += "</section>\n<section id=\"system-messages\">\n<h2>System messages</h2>\n";
    // The head is written without waiting for rows, because slots the program itself uses are
    // listed even when the game sets no text for them.
    html += "<table>\n<thead><tr><th>#</th><th>Text</th><th>The program shows it when</th><th>Rules</th></tr></thead>\n"
            "<tbody>\n";
    for (int n = 1; n < SYSMSG_SLOTS; ++n) {
        // A slot is left out only when it has neither a text nor a known use. A text in a slot the
        // program does not use still gets a row, as a rule may show it.
        if (!db.system_messages[n] && !*program_use(n)) continue;
        std::string text = db.system_messages[n] ? text_cell(db.system_messages[n])
                                                 : "<td class=\"text\"><span class=\"note\">not set: nothing is shown</span></td>";
        // Here the string holds one row at a time; the assignment also drops the rows left from
        // the shows, so no clearing is needed before the loop.
        rows = row(ENTITY_SYSMSG, n, {text, "<td>" + std::string(program_use(n)) + "</td>"}, rules);
        html += rows;
    }
    return html + "</tbody>\n</table>\n</section>\n";
}
