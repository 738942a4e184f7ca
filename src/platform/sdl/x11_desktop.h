// SPDX-License-Identifier: GPL-2.0-or-later
// What the window module asks of the X desktop that SDL does not tell.
#pragma once

#include <SDL.h>

// Whether a window manager runs that can put `window` in full screen
// (_NET_WM_STATE_FULLSCREEN). SDL asks the window manager and, when none
// answers, believes the window has the desktop's size while it keeps its old
// one. True for every desktop that is not X11, which do it themselves.
bool desktop_does_full_screen(SDL_Window* window);
