// SPDX-License-Identifier: GPL-2.0-or-later
// What the player reads about the world: the location with its objects and
// exits, the inventory and an object's examine text.
#include "screen.h"

constexpr int COMPOSED_MAX = 1023;  // characters of one composed line

// A line put together from several texts; what would pass its last character
// is dropped.
struct composed_line {
    char text[COMPOSED_MAX + 1];
    int length;
    int items;  // names added so far
    bool opened;  // the line has its opening words, so a blank follows them
};

static void compose_add(composed_line& line, const char* text) {
    if (!text) return;
    while (*text && line.length < COMPOSED_MAX) line.text[line.length++] = *text++;
    line.text[line.length] = 0;
}

static void compose_start(composed_line& line, const char* first_words) {
    line.length = 0;
    line.items = 0;
    line.text[0] = 0;
    // An absent message takes the blank that follows it along, so the line
    // never starts with a stray blank.
    line.opened = first_words != nullptr;
    compose_add(line, first_words);
}

// Adds a name to the list, ", " before all but the first. Absent and empty
// names are skipped, so the list never shows a gap.
static bool compose_item(composed_line& line, const char* name) {
    if (!name || !name[0]) return false;
    compose_add(line, line.items ? ", " : line.opened ? " " : "");
    compose_add(line, name);
    ++line.items;
    return true;
}

// A list with no names in it is not written at all, not even its opening.
static void write_list(composed_line& line) {
    if (!line.items) return;
    compose_add(line, ".");
    text_out(line.text);
}

static const location_record* location_at(int n) {
    if (n < 0 || n > highest_location()) return nullptr;
    return &db.locations[size_t(n)];
}

static const object_record* object_at(int n) {
    if (n < 0 || n > highest_object()) return nullptr;
    return &db.objects[size_t(n)];
}

static const char* location_text(int n, text_ref location_record::*field) {
    const location_record* l = location_at(n);
    return l ? pool_text(l->*field) : nullptr;
}

static const char* sysmsg_text(int slot) {
    if (slot < 0 || slot >= SYSMSG_SLOTS) return nullptr;
    return pool_text(db.system_messages[slot]);
}

// Set while a redraw the player or a rule asked for is under way.
static bool asked_for = false;

int show_location_again(int location) {
    asked_for = true;
    int result = show_location(location, 1);
    asked_for = false;
    return result;
}

int show_location(int location, int display) {
    if (!display) return 0;
    const char* name = location_text(location, &location_record::name);
    if (!name) return -1;
    bool dark = is_dark(location) != 0;
    int shown = dark ? 0 : location;

    transcript_begin_location(asked_for);
    output_region = REGION_STATUS;
    output_flags = DRAW_CLEAR_REGION;
    text_out(dark ? location_text(0, &location_record::name) : name);
    output_flags = DRAW_BOTTOM_LINE;
    if (db.StatusLine[0]) text_out(db.StatusLine);

    output_region = REGION_DESCRIPTION;
    output_flags = DRAW_CLEAR_REGION;
    text_out(nullptr);
    output_flags = 0;
    describe_location(location);
    transcript_end_location();

    const location_record* l = location_at(shown);
    show_picture(l ? l->picture : 0);
    return 0;
}

// Writes with the output settings in force, each text on the line after the
// previous one.
int describe_location(int location) {
    if (!location_text(0, &location_record::name)) return 0;
    if (is_dark(location)) {
        text_out(location_text(0, &location_record::description));
        return 0;
    }
    text_out(location_text(location, &location_record::description));

    composed_line line;
    compose_start(line, sysmsg_text(SYSMSG_OBJECTS_HERE));
    for (int i = 1; i <= highest_object(); ++i)
        if (effective_location(i) == location) compose_item(line, pool_text(db.objects[size_t(i)].name));
    write_list(line);

    if (db.ShowExits == 0) return 0;
    compose_start(line, sysmsg_text(SYSMSG_EXITS));
    for (int d = 1; d <= DIRECTION_COUNT; ++d)
        if (effective_exit(location, d) != 0) compose_item(line, direction_name(d));
    write_list(line);
    return 0;
}

int show_inventory() {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
    composed_line line;
    compose_start(line, sysmsg_text(SYSMSG_INVENTORY));
    for (int i = 1; i <= highest_object(); ++i) {
        int16_t where = effective_location(i);
        if (where != LOC_CARRIED && where != LOC_WORN) continue;
        if (compose_item(line, pool_text(db.objects[size_t(i)].name)) && where == LOC_WORN)
            compose_add(line, sysmsg_text(SYSMSG_WORN));
    }
    if (line.items) {
        compose_add(line, ".");
    } else {
        if (line.opened) compose_add(line, " ");
        compose_add(line, sysmsg_text(SYSMSG_NOTHING_CARRIED));
    }
    text_out(line.text);
    return 0;
}

int show_examine(int object) {
    output_region = REGION_CONVERSATION;
    output_flags = DRAW_CONVERSATION;
    const object_record* o = object_at(object);
    if (!o || !o->name) return -1;
    text_out(o->examine_text ? pool_text(o->examine_text) : sysmsg_text(SYSMSG_NO_EXAMINE_TEXT));
    return 0;
}
