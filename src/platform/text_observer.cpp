// SPDX-License-Identifier: GPL-2.0-or-later
// Who hears the story as text (see text_observer.h).
#include "text_observer.h"

static text_listener listener = nullptr;

void platform_listen_to_text(text_listener heard) { listener = heard; }

bool platform_text_listened() { return listener != nullptr; }

void platform_tell_text(int kind, const char* utf8) {
    if (listener) listener(kind, utf8 ? utf8 : "");
}
