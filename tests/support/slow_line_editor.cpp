// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the player by a terminal test, as a loaded machine would
// behave: every time the line editor (libedit) takes the terminal for a line,
// it does so 300 ms late, after it has drawn the prompt. Keys typed at the
// prompt then arrive before the editor has the terminal.
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

extern "C" int tcsetattr(int fd, int action, const termios* mode) {
    using real_tcsetattr = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<real_tcsetattr>(dlsym(RTLD_NEXT, "tcsetattr"));
    Dl_info caller{};
    bool from_editor = dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname &&
                       std::strstr(caller.dli_fname, "libedit") != nullptr;
    if (from_editor && mode && !(mode->c_lflag & ICANON)) usleep(300000);
    return real(fd, action, mode);
}
