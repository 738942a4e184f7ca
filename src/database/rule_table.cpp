// The packed rule tables: each line's slots up to its last used one.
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

void rule_table::push_back(const statement_record& record) {
    int count = OPCODE_SLOTS;
    while (count > 0 && record.opcodes[count - 1] == OPCODE_UNUSED && record.arg1[count - 1] == 0 &&
           record.arg2[count - 1] == 0)
        --count;
    line_head h;
    h.first = uint32_t(codes_.size());
    h.kind = record.line_kind;
    h.count = uint8_t(count);
    lines_.push_back(h);
    codes_.insert(codes_.end(), record.opcodes, record.opcodes + count);
    args_.insert(args_.end(), record.arg1, record.arg1 + count);
    args_.insert(args_.end(), record.arg2, record.arg2 + count);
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
