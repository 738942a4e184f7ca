// SPDX-License-Identifier: GPL-2.0-or-later
// Watching the compiler read: every line it hands out is kept with the
// texts it stored and the records it defined, so that a finding about a
// record can name the line that made it.
#include <cstring>

#include "compiler/compiler.h"
#include "check_context.h"

namespace {

check_context* watching = nullptr;
rule_line_trace rule_words;
uint32_t last_cursor = 1;

// The definition's number: what follows "#", read as atoi does.
int defined_number(const checked_line& line) { return read_atoi(line.text.c_str() + 1); }

// A line in a section of numbered records that was accepted (or stored its
// first fields before a missing one) defines the record it names; one that
// comes again replaces the earlier definition.
void note_definition(check_context& c, std::vector<int>& lines, int n, const char* what, int line) {
    if (n < 0) return;
    if (size_t(n) >= lines.size()) lines.resize(size_t(n) + 1, NO_LINE);
    int earlier = lines[size_t(n)];
    if (earlier != NO_LINE) {
        const checked_line& before = c.lines[size_t(earlier)];
        warn(c, line, format("%s %d is defined again; this replaces its definition at %s:%d", what, n,
                             before.file.c_str(), before.number));
    }
    lines[size_t(n)] = line;
}

void note_fixed_definition(check_context& c, int* lines, int count, int n, const char* what, int line) {
    if (n < 1 || n >= count) return;
    if (lines[n] != NO_LINE) {
        const checked_line& before = c.lines[size_t(lines[n])];
        warn(c, line, format("%s %d is defined again; this replaces its definition at %s:%d", what, n,
                             before.file.c_str(), before.number));
    }
    lines[n] = line;
}

// Entries a list table gained with this line belong to it.
void note_entries(std::vector<int>& lines, size_t size, int line) {
    while (lines.size() < size) lines.push_back(line);
}

void note_definitions(check_context& c, const checked_line& line, int index) {
    definition_lines& d = c.defined;
    if (line.kind != LINE_PARSED) return;
    bool defines = line.text[0] == '#' && (line.code == 0 || line.code == WARNING_FIELD_MISSING);
    switch (line.section) {
    case SECTION_SYSTEM:
        if (const system_setting* s = setting_of_line(line.text.c_str()); s && line.code == 0)
            d.settings[s - SYSTEM_SETTINGS] = index;
        break;
    case SECTION_LOCATIONS:
        if (defines) note_definition(c, d.locations, defined_number(line), "location", index);
        break;
    case SECTION_OBJECTS:
        if (defines) note_definition(c, d.objects, defined_number(line), "object", index);
        break;
    case SECTION_SHOWS:
        if (defines) note_definition(c, d.shows, defined_number(line), "show", index);
        break;
    case SECTION_MESSAGES:
        if (defines && line.code == 0) note_definition(c, d.messages, defined_number(line), "message", index);
        break;
    case SECTION_SYSMSG:
        if (defines && line.code == 0)
            note_fixed_definition(c, d.sysmsgs, SYSMSG_SLOTS, defined_number(line), "system message", index);
        break;
    case SECTION_DIRECTIONS:
        if (defines && line.code == 0)
            note_fixed_definition(c, d.directions, DIRECTION_COUNT + 1, defined_number(line), "direction", index);
        break;
    default:
        break;
    }
    note_entries(d.verbs, db.verbs.size(), index);
    note_entries(d.nouns, db.nouns.size(), index);
    note_entries(d.variables, db.variables.size(), index);
    const rule_table* tables[2] = {&db.events, &db.actions};
    for (int t = 0; t < 2; ++t) {
        while (d.rules[t].size() < tables[t]->size()) {
            d.rules[t].push_back(index);
            d.traces[t].push_back(rule_words);
        }
    }
}

void watch(const source_line& seen) {
    check_context& c = *watching;
    checked_line line;
    line.file = seen.file ? seen.file : "";
    line.number = seen.number;
    line.kind = seen.kind;
    line.section = seen.section;
    line.text = seen.text ? seen.text : "";
    if (seen.written) line.written = seen.written;
    line.code = seen.code;
    line.cut = seen.cut;
    line.pool_before = last_cursor;
    line.pool_after = db.pool_cursor;
    last_cursor = db.pool_cursor;
    int index = int(c.lines.size());
    c.lines.push_back(std::move(line));
    note_definitions(c, c.lines.back(), index);
    rule_words = rule_line_trace();
}

}  // namespace

void start_watching(check_context& c) {
    watching = &c;
    last_cursor = db.pool_cursor;
    rule_words = rule_line_trace();
    watch_source_line = watch;
    trace_rule_line = &rule_words;
}

void stop_watching() {
    watch_source_line = nullptr;
    trace_rule_line = nullptr;
    watching = nullptr;
}
