// SPDX-License-Identifier: GPL-2.0-or-later
// The packed rule tables: each line's slots up to its last used one.
#include <cstring>

#include "database.h"

statement_record rule_view::record() const {
    statement_record r;
    r.line_kind = line_kind;
    for (int slot = 0; slot < count && slot < OPCODE_SLOTS; ++slot) {
        r.opcodes[slot] = opcodes.values[slot];
        r.arg1[slot] = arg1.values[slot];
        r.arg2[slot] = arg2.values[slot];
    }
    return r;
}

rule_table::operator std::vector<statement_record>() const {
    std::vector<statement_record> records;
    records.reserve(size());
    for (const rule_view& line : *this) records.push_back(line.record());
    return records;
}

namespace {

// Whether slots [from, from + n) of the record are all unused.
template <int n>
bool unused_slots(const statement_record& r, int from) {
    static const statement_record blank;
    return std::memcmp(r.opcodes + from, blank.opcodes, n) == 0 &&
           std::memcmp(r.arg1 + from, blank.arg1, n * sizeof r.arg1[0]) == 0 &&
           std::memcmp(r.arg2 + from, blank.arg2, n * sizeof r.arg2[0]) == 0;
}

// The slots up to the record's last used one: halves and quarters that are
// unused are ruled out at once, the rest slot by slot.
int used_slots(const statement_record& r) {
    int count = OPCODE_SLOTS;
    if (unused_slots<8>(r, 8)) count = unused_slots<4>(r, 4) ? 4 : 8;
    while (count > 0 && r.opcodes[count - 1] == OPCODE_UNUSED && r.arg1[count - 1] == 0 && r.arg2[count - 1] == 0)
        --count;
    return count;
}

}  // namespace

void rule_table::push_back(const statement_record& record) { push_back(record, used_slots(record)); }

void rule_table::push_back(const statement_record& record, int count) {
    line_head h;
    h.first = uint32_t(codes_.size());
    h.kind = record.line_kind;
    h.count = uint8_t(count);
    lines_.push_back(h);
    for (int i = 0; i < count; ++i) codes_.push_back(record.opcodes[i]);
    for (int i = 0; i < count; ++i) args_.push_back(record.arg1[i]);
    for (int i = 0; i < count; ++i) args_.push_back(record.arg2[i]);
}

void rule_table::resize(size_t n) {
    if (n <= size()) {
        truncate(n);
        return;
    }
    line_head blank;
    blank.first = uint32_t(codes_.size());
    lines_.resize(n, blank);
}

void rule_table::truncate(size_t n) {
    if (n >= size()) return;
    size_t first = lines_[n].first;
    lines_.resize(n);
    codes_.resize(first);
    args_.resize(2 * first);
}
