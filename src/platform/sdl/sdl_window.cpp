// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 window module (libquv_sdl.so): a window that shows the 800x600
// framebuffer scaled by whole numbers with nearest-neighbour pixels,
// letterboxed in whatever size the window has, plus the keyboard and message
// boxes. The program loads it with dlopen, so only this module links SDL.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../database/code_page.h"
#include "../window_module.h"
#include "x11_desktop.h"

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
// The last frame, kept so a lost texture can be refilled.
static std::vector<uint32_t> frame(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
constexpr int FRAME_PITCH = SCREEN_WIDTH * int(sizeof(uint32_t));  // bytes a row
constexpr int TITLE_BAR_ROOM = 40;  // pixels of the desktop a window's title bar takes
// Set by a key that already gave its code, so the text SDL sends for the same
// press (Alt+letter, say) is not typed as well.
static bool skip_text = false;
// Full screen is the desktop's own where a window manager offers it; where
// none does, the window itself is made to cover the display (`covering`),
// and `windowed` keeps where it stood before.
static bool full_screen = false;
static bool covering = false;
static SDL_Rect windowed;
// The whole scale of the window when not full screen, and whether that or
// full screen changed since pump last said so; the program remembers both.
static int windowed_scale = 1;
static bool state_changed = false;

// The display the window is on (the first before there is a window).
static int display_index() {
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index >= 0 ? index : 0;
}

// The largest whole scale at which the window, with room for a title bar,
// fits the desktop's usable area; never below 1.
static int largest_scale() {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display_index(), &area) != 0) return 1;
    int scale = std::min(area.w / SCREEN_WIDTH, (area.h - TITLE_BAR_ROOM) / SCREEN_HEIGHT);
    return std::max(scale, 1);
}

// The scale to open or resize with: 0 and anything too large for the desktop
// become the largest that fits.
static int fitting_scale(int scale) {
    int largest = largest_scale();
    return scale <= 0 || scale > largest ? largest : scale;
}

// Where a window of w x h goes: centred in the usable area, and never with its
// top-left corner off it, so a title bar stays within reach.
static void centred_position(int w, int h, int* x, int* y) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display_index(), &area) != 0) area = SDL_Rect{0, 0, w, h};
    *x = area.x + std::max(0, (area.w - w) / 2);
    *y = area.y + std::max(0, (area.h - h) / 2);
}

// Where the picture goes in a window of w x h: the largest whole multiple of
// 800x600 that fits, centred. The window is never smaller than 800x600 for
// long (see keep_minimum_size); until it grows back the picture is drawn at
// scale 1 from the top-left corner, never shrunk, as shrinking by fractions
// makes the 8x14 text unreadable.
static SDL_Rect picture_rect(int w, int h) {
    int scale = std::max(1, std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT));
    SDL_Rect r;
    r.w = SCREEN_WIDTH * scale;
    r.h = SCREEN_HEIGHT * scale;
    r.x = std::max(0, (w - r.w) / 2);
    r.y = std::max(0, (h - r.h) / 2);
    return r;
}

static void draw() {
    if (!renderer) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect dest = picture_rect(w, h);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dest);
    SDL_RenderPresent(renderer);
}

static void fail(char* error, int size) {
    std::snprintf(error, size_t(size), "%s", SDL_GetError());
}

// Wayland reaches its display through XDG_RUNTIME_DIR (or a socket it is
// handed, or an absolute WAYLAND_DISPLAY). Without one of them it cannot
// connect, and its library says so on standard error before SDL moves on; a
// player over ssh would read that line above ours. So where the player has
// not chosen a driver, every other driver is tried in SDL's own order.
static void leave_out_unreachable_wayland() {
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((chosen && *chosen) || (runtime && *runtime) || SDL_getenv("WAYLAND_SOCKET") ||
        (display && display[0] == '/'))
        return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || !std::strcmp(name, "wayland")) continue;
        if (!others.empty()) others += ',';
        others += name;
    }
    if (!others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

// Starts SDL's video. SDL quietly falls back to drawing into memory when it
// finds no display; a window nobody can see would look like success, so that
// counts as failure unless SDL_VIDEODRIVER asked for it.
static int init_video(char* error, int error_size) {
    leave_out_unreachable_wayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, error_size);
        return -1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
    if (invisible && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::snprintf(error, size_t(error_size), "No available video device");
        return -1;
    }
    return 0;
}

static int open_window(const char* title, int scale, char* error, int error_size) {
    // Ctrl+C in the terminal should end the program as usual, not ask in a box.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (init_video(error, error_size) != 0) return -1;
    scale = fitting_scale(scale);
    windowed_scale = scale;
    int x = 0, y = 0;
    centred_position(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, &x, &y);
    // Hidden until the renderer is made: that may replace the window with
    // one SDL can draw on, and the first would flash up and vanish.
    window = SDL_CreateWindow(title, x, y, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        fail(error, error_size);
        return -1;
    }
    SDL_SetWindowMinimumSize(window, SCREEN_WIDTH, SCREEN_HEIGHT);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888,
                                    SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!renderer || !texture) {
        fail(error, error_size);
        return -1;
    }
    SDL_ShowWindow(window);
    SDL_StartTextInput();
    std::fill(frame.begin(), frame.end(), 0u);
    SDL_UpdateTexture(texture, nullptr, frame.data(), FRAME_PITCH);
    draw();
    return 0;
}

static void set_visible(int visible) {
    if (!window) return;
    if (visible) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        draw();
    } else {
        SDL_HideWindow(window);
    }
}

static void set_title(const char* title) {
    if (window) SDL_SetWindowTitle(window, title);
}

static void set_scale(int scale) {
    if (!window || full_screen) return;
    scale = fitting_scale(scale);
    windowed_scale = scale;
    int x = 0, y = 0;
    centred_position(SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, &x, &y);
    SDL_SetWindowSize(window, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
    SDL_SetWindowPosition(window, x, y);
}

static void present(const uint32_t* pixels) {
    if (!texture) return;
    std::memcpy(frame.data(), pixels, frame.size() * sizeof(uint32_t));
    SDL_UpdateTexture(texture, nullptr, frame.data(), FRAME_PITCH);
    draw();
}

// Without a window manager to do it, SDL's full screen would leave the window
// at its size while SDL draws for the desktop's, so the window covers the
// display itself, and goes back to where it was afterwards. Its border stays:
// taking it away makes some simple window managers drop the move and resize
// that follow, and SDL would again draw for a size the window does not have.
static void enter_full_screen() {
    covering = !desktop_does_full_screen(window);
    if (!covering) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display_index(), &bounds) != 0) bounds = windowed;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
}

static void leave_full_screen() {
    if (!covering) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    covering = false;
}

static void toggle_full_screen() {
    if (full_screen) leave_full_screen();
    else enter_full_screen();
    full_screen = !full_screen;
    state_changed = true;
    draw();
}

static void set_full_screen(int on) {
    if (window && (on != 0) != full_screen) toggle_full_screen();
}

static void state(int* scale, int* is_full_screen) {
    *scale = windowed_scale;
    *is_full_screen = full_screen;
}

// A window manager keeps the window at least 800x600 by the size hint; where
// none runs, anything can resize it, so it is grown back here.
static void keep_minimum_size() {
    if (full_screen) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w < SCREEN_WIDTH || h < SCREEN_HEIGHT)
        SDL_SetWindowSize(window, std::max(w, SCREEN_WIDTH), std::max(h, SCREEN_HEIGHT));
}

// A window resized by hand is remembered by the whole scale its picture has.
static void note_size() {
    if (full_screen) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    int scale = std::max(1, std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT));
    if (scale != windowed_scale) state_changed = true;
    windowed_scale = scale;
}

// PC BIOS extended codes of the navigation keys: alone, with Ctrl, with Alt.
struct nav_key {
    SDL_Keycode key;
    SDL_Keycode keypad;  // the same key on the keypad with Num Lock off
    int plain, ctrl, alt;
};
static const nav_key nav_keys[] = {
    {SDLK_HOME, SDLK_KP_7, 0x47, 0x77, 0x97},     {SDLK_UP, SDLK_KP_8, 0x48, 0x8D, 0x98},
    {SDLK_PAGEUP, SDLK_KP_9, 0x49, 0x84, 0x99},   {SDLK_LEFT, SDLK_KP_4, 0x4B, 0x73, 0x9B},
    {SDLK_RIGHT, SDLK_KP_6, 0x4D, 0x74, 0x9D},    {SDLK_END, SDLK_KP_1, 0x4F, 0x75, 0x9F},
    {SDLK_DOWN, SDLK_KP_2, 0x50, 0x91, 0xA0},     {SDLK_PAGEDOWN, SDLK_KP_3, 0x51, 0x76, 0xA1},
    {SDLK_INSERT, SDLK_KP_0, 0x52, 0x92, 0xA2},   {SDLK_DELETE, SDLK_KP_PERIOD, 0x53, 0x93, 0xA3},
};

// BIOS scan codes of the letters a-z, which Alt+letter reports.
static const unsigned char letter_scan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The key code of a function key F1-F12 (n = 1..12) with its modifiers.
static int function_key(int n, bool shift, bool ctrl, bool alt) {
    static const int low[4] = {0x3B, 0x54, 0x5E, 0x68};   // F1: plain, Shift, Ctrl, Alt
    static const int high[4] = {0x85, 0x87, 0x89, 0x8B};  // F11
    int kind = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    return KEY_EXTENDED + (n <= 10 ? low[kind] + n - 1 : high[kind] + n - 11);
}

// Turns a key press into a key code for `key`; printable characters come
// later as text. Returns nothing; toggles full screen on F11 and Alt+Enter.
static void key_down(const SDL_Keysym& k, void (*key)(int)) {
    skip_text = false;
    bool shift = k.mod & KMOD_SHIFT;
    bool ctrl = k.mod & KMOD_CTRL;
    bool alt = k.mod & KMOD_ALT;
    bool left_alt = k.mod & KMOD_LALT;  // right Alt is AltGr on many layouts
    SDL_Keycode sym = k.sym;

    if ((sym == SDLK_F11 && !shift && !ctrl && !alt) ||
        ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt)) {
        toggle_full_screen();
        skip_text = true;
        return;
    }
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key(KEY_ENTER); return;
    case SDLK_BACKSPACE: key(KEY_BACKSPACE); return;
    case SDLK_ESCAPE: key(KEY_ESCAPE); return;
    case SDLK_TAB: key(shift ? KEY_EXTENDED + 0x0F : '\t'); return;
    case SDLK_PRINTSCREEN:
        if (ctrl) key(KEY_CTRL_PRTSC);
        return;
    default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        key(function_key(int(sym - SDLK_F1) + 1, shift, ctrl, alt));
        return;
    }
    bool num_lock = k.mod & KMOD_NUM;
    for (const nav_key& n : nav_keys) {
        if (sym == n.key || (sym == n.keypad && !num_lock)) {
            key(KEY_EXTENDED + (alt ? n.alt : ctrl ? n.ctrl : n.plain));
            skip_text = true;
            return;
        }
    }
    if (sym >= SDLK_a && sym <= SDLK_z && (left_alt || (ctrl && !alt))) {
        int letter = int(sym - SDLK_a);
        key(left_alt ? KEY_EXTENDED + letter_scan[letter] : letter + 1);  // Ctrl+A is 1
        skip_text = true;
        return;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9 && left_alt) {
        key(KEY_EXTENDED + (sym == SDLK_0 ? 0x81 : 0x78 + int(sym - SDLK_1)));
        skip_text = true;
    }
}

// Hands each code point of a UTF-8 text on (a byte that is no UTF-8 stands
// for itself as Latin-1, as on the terminal).
static void text_input(const char* utf8, void (*text)(uint32_t)) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    const unsigned char* end = p + std::strlen(utf8);
    while (p < end) {
        uint32_t c = 0;
        int length = utf8_sequence(p, size_t(end - p), &c);
        text(length > 0 ? c : *p);
        p += length > 0 ? length : 1;
    }
}

// The wheel gives one code a notch, up or down (a natural scroll direction
// turned back first); there is no PC key for it.
static void wheel(const SDL_MouseWheelEvent& w, void (*key)(int)) {
    int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    for (int i = 0; i < notches && i < 10; ++i) key(KEY_WHEEL_UP);
    for (int i = 0; i > notches && i > -10; --i) key(KEY_WHEEL_DOWN);
}

static int handle(const SDL_Event& e, void (*key)(int), void (*text)(uint32_t)) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return WINDOW_CLOSE_REQUESTED;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keep_minimum_size();
            note_size();
            draw();
            break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        SDL_UpdateTexture(texture, nullptr, frame.data(), FRAME_PITCH);
        draw();
        break;
    case SDL_KEYDOWN: key_down(e.key.keysym, key); break;
    case SDL_MOUSEWHEEL: wheel(e.wheel, key); break;
    case SDL_TEXTINPUT:
        if (skip_text) skip_text = false;
        else text_input(e.text.text, text);
        break;
    default: break;
    }
    return 0;
}

static int pump(int wait_ms, void (*key)(int), void (*text)(uint32_t)) {
    SDL_Event e;
    int result = 0;
    int have = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) : SDL_PollEvent(&e);
    while (have) {
        result |= handle(e, key, text);
        have = SDL_PollEvent(&e);
    }
    if (state_changed) result |= WINDOW_STATE_CHANGED;
    state_changed = false;
    return result;
}

static int message_box(const char* caption, const char* text, int yes_no) {
    SDL_Window* owner = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) ? window : nullptr;
    if (!yes_no)
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, owner) == 0 ? 0 : -1;
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = owner;
    box.title = caption;
    box.message = text;
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed == 1 ? 1 : 0;  // closing the box counts as No
}

static const quv_window_api api = {
    QUV_WINDOW_ABI, open_window, set_visible, set_title, set_scale, present, pump, message_box,
    set_full_screen, state,
};

extern "C" __attribute__((visibility("default"))) const quv_window_api* quv_window_module() {
    return &api;
}
