// quv --decompile: the loaded game written to its source file name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "decompiler.h"

namespace {

// The origin named in the file's first line, kept to one line.
std::string one_line(const char* text) {
    std::string line;
    for (const char* c = text; *c; ++c) line += static_cast<unsigned char>(*c) < ' ' ? '?' : *c;
    return line;
}

// A fresh file beside `target`, created exclusively so nobody's file is
// overwritten; null when the folder does not let us.
FILE* create_temporary(const std::string& target, std::string* temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = target + ".tmp" + std::to_string(attempt);
        int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) return fdopen(fd, "w");
        if (errno != EEXIST) break;
    }
    return nullptr;
}

}  // namespace

// The file is written whole under a temporary name first. Without
// `overwrite` it is then linked to its name, which fails when a file of that
// name exists, even one made meanwhile; with it, renamed over the old one.
int decompile_to_file(const char* source_name, const char* origin, bool overwrite) {
    std::string target = source_name;
    if (!overwrite && access(source_name, F_OK) == 0) return 1;
    std::string temporary;
    FILE* file = create_temporary(target, &temporary);
    if (!file) return -1;
    write_source(file, one_line(origin).c_str());
    bool written = std::ferror(file) == 0;
    written = std::fclose(file) == 0 && written;
    int status = written ? 0 : -1;
    if (written && overwrite && std::rename(temporary.c_str(), source_name) != 0) status = -1;
    if (written && !overwrite && link(temporary.c_str(), source_name) != 0) {
        if (errno == EEXIST)
            status = 1;
        else if (errno != EPERM && errno != EOPNOTSUPP)
            status = -1;
        else if (access(source_name, F_OK) == 0)  // no hard links here: check, then rename
            status = 1;
        else if (std::rename(temporary.c_str(), source_name) != 0)
            status = -1;
    }
    if (status != 0 || !overwrite) unlink(temporary.c_str());
    return status;
}
