// SPDX-License-Identifier: GPL-2.0-or-later
// quv --decompile: the loaded game written to its source file name.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "decompiler.h"

namespace {

// The origin named in the file's first line, kept to one line.
std::string one_line(const char* text) {
    std::string line;
    for (const char* c = text; *c; ++c) line += static_cast<unsigned char>(*c) < ' ' ? '?' : *c;
    return line;
}

// The whole source, as write_source writes it.
bool source_text(const char* origin, std::string* text, decompile_report* report) {
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    if (!out) return false;
    write_source(out, one_line(origin).c_str(), report);
    bool written = std::fclose(out) == 0 && data;
    if (written) text->assign(data, size);
    std::free(data);
    return written;
}

}  // namespace

std::vector<std::string> inexact_texts() {
    std::string text;
    decompile_report report;
    if (!source_text("", &text, &report)) return {};
    return report.inexact_texts;
}

// The file appears whole or not at all (write_whole_file). Without
// `overwrite` a file of that name, even one made meanwhile, is kept.
int decompile_to_file(const char* source_name, const char* origin, bool overwrite, decompile_report* report) {
    if (!overwrite && access(source_name, F_OK) == 0) return 1;
    std::string text;
    if (!source_text(origin, &text, report)) return -1;
    if (overwrite) return write_whole_file(source_name, text.data(), text.size());
    return write_new_whole_file(source_name, text.data(), text.size());
}
