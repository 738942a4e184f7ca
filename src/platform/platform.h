// SPDX-License-Identifier: GPL-2.0-or-later
// The platform: what the rest of the program needs of graphics, keyboard,
// message boxes and time. Drawing goes to a software 800x600 framebuffer (or an
// off-screen context); a window, when there is one, only shows that
// framebuffer. Nothing above this header sees SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- colours and surfaces

// A colour value: red + 256 * green + 65536 * blue.
using gfx_color = uint32_t;

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

constexpr int GFX_TEXT_MODE = 0;      // back to the default text mode: the window is hidden
constexpr int GFX_GRAPHICS_MODE = 1;  // 800x600 at 24 bits: the window is shown, all black

// An off-screen drawing surface of the screen's format.
struct gfx_context;

struct gfx_font {
    int width;                   // 8
    int height;                  // 14
    const unsigned char* glyphs; // 256 glyphs of `height` rows, one byte a row, bit 7 leftmost
};

struct text_style {
    const gfx_font* font = nullptr;
    gfx_color foreground = 0;
    gfx_color background = 0;
    int char_type = 0;  // one byte a character
    int direction = 0;  // left to right
    int alignment = 0;  // left, top
};

// Switches between the graphics screen and text mode. Graphics opens the window
// the first time (headless runs have none). When graphics cannot be started it
// prints "GrSetMode: %s\n" with the reason to standard error and ends the
// program with status 1 (platform_exit).
int gfx_set_mode(int mode);

// The colour value of red, green and blue (each taken modulo 256).
gfx_color gfx_alloc_color(int red, int green, int blue);
// The red, green and blue of a colour value's low three bytes.
void gfx_query_color(gfx_color color, int* red, int* green, int* blue);
void gfx_reset_colors();  // no effect at 24 bits
void gfx_set_rgb_mode();  // no effect at 24 bits

// Every operation draws into the current target (the screen, or the context
// last passed to gfx_set_context) and clips to it. Corners are inclusive, in
// either order.
void gfx_clear_screen(gfx_color color);  // always the screen
void gfx_fill_box(int x1, int y1, int x2, int y2, gfx_color color);
void gfx_draw_box(int x1, int y1, int x2, int y2, gfx_color color);  // a one-pixel outline
void gfx_plot(int x, int y, gfx_color color);
gfx_color gfx_read_pixel(int x, int y);  // 0 outside the target
// Draws `length` bytes in 8-pixel cells from (x, y): glyph bits in the
// foreground colour, the rest of each cell in the background colour.
void gfx_draw_string(const char* text, int length, int x, int y, const text_style* style);
// The width in pixels of `length` characters: the font's cell width each.
int gfx_string_width(const gfx_font* font, const char* text, int length, int char_type);

// A surface of width x height, all black; nullptr when it cannot be made.
gfx_context* gfx_create_context(int width, int height);
// The pixels of row y of an off-screen surface (its width of them, left to
// right), for code that composes a surface a whole row at a time; nullptr for
// the screen or a row outside the surface.
gfx_color* gfx_context_row(gfx_context* context, int y);
// Frees a surface (nullptr: nothing); a freed current target gives way to the
// screen.
void gfx_destroy_context(gfx_context* context);
void gfx_set_context(gfx_context* context);  // nullptr = the screen
void gfx_clear_context(gfx_color color);     // fills the current target
// Copies source (x1, y1)-(x2, y2) to target at (x, y); nullptr = the screen.
// Source and target may be the same surface and may overlap.
void gfx_blit(gfx_context* target, int x, int y, gfx_context* source, int x1, int y1, int x2,
              int y2);

// The window's caption (CP437 text); kept for a window opened later.
void gfx_set_window_title(const char* title);

// The screen's pixels, row by row (800 x 600), for screenshots and tests.
const gfx_color* gfx_screen_pixels();

// The font every text is drawn in: the built-in 8x14 code page 437 glyphs, or
// the one loaded by platform_load_font.
const gfx_font* gfx_default_font();

// ---------------------------------------------------------------- keyboard

// A typed character gives its code; other keys give KEY_EXTENDED + their PC
// BIOS extended key code.
constexpr int KEY_EXTENDED = 256;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_CTRL_Z = 26;  // undo; Ctrl+letter gives the letter's number
constexpr int KEY_UP = KEY_EXTENDED + 0x48;          // 328
constexpr int KEY_DOWN = KEY_EXTENDED + 0x50;        // 336
constexpr int KEY_CTRL_PRTSC = KEY_EXTENDED + 0x72;  // 370
constexpr int KEY_F12 = KEY_EXTENDED + 0x86;         // 390
constexpr int KEY_PAGE_UP = KEY_EXTENDED + 0x49;     // 329
constexpr int KEY_PAGE_DOWN = KEY_EXTENDED + 0x51;   // 337
// The mouse wheel, one code a notch; no PC key has these.
constexpr int KEY_WHEEL_UP = KEY_EXTENDED + 0xF0;    // 496
constexpr int KEY_WHEEL_DOWN = KEY_EXTENDED + 0xF1;  // 497
// A character typed as text (the window's or the page's text input, a line
// typed in the terminal) that the font shows in its upper half: this plus the
// font's byte. Only the command line takes these; everywhere else they are
// keys without a meaning. A plain code from 128 to 255 is no character.
constexpr int KEY_TYPED_CHARACTER = 0x1000;

// The key a typed character stands for, given the font's byte for it: its own
// code for ASCII, KEY_TYPED_CHARACTER + the byte above it.
constexpr int typed_character_key(int byte) { return byte < 0x80 ? byte : KEY_TYPED_CHARACTER + byte; }
// The font's byte a key types into the command line, or -1 for a key that
// types nothing: 32 to 127 as they are, and the typed characters above.
constexpr int typed_byte_of_key(int key) {
    if (key >= 32 && key <= 127) return key;
    if (key >= KEY_TYPED_CHARACTER + 0x80 && key <= KEY_TYPED_CHARACTER + 0xFF) return key - KEY_TYPED_CHARACTER;
    return -1;
}

// How many keys the queue keeps; the oldest is dropped to make room.
constexpr int KEY_QUEUE_SIZE = 128;

// Waits for the next key and returns its code. Keys come from the queue first,
// then from the front end in use (the window, the key script, a line typed in
// the terminal). With no key to be had ever again (the script ended, or there
// is neither script nor window) it prints "quv: the key script ended" and ends
// the program with status 2 (platform_exit).
int key_read();
// Whether a key is waiting in the queue (always false for key script keys).
int key_pressed();
// Adds a key to the queue (at most KEY_QUEUE_SIZE are kept; the oldest is
// dropped).
void key_push(int code);
// Front ends that take whole lines (the terminal, scripted lines) hand the
// command line a typed line whole: its characters as the keys that type them,
// then Enter (or one named key of a scripted line, alone). `history` is the
// game's command history, oldest first, for a line editor's Up and Down.
// Returns 1 with *keys filled, or 0 when the front end types key by key or a
// key is queued already (the command line then reads keys one at a time).
int platform_read_line(const std::vector<std::string>& history, std::vector<int>* keys);
// Whether the front end in use takes whole lines.
int platform_reads_lines();

// ---------------------------------------------------------------- time

// Milliseconds from a monotonic clock. Headless runs and tests use a virtual
// clock that only platform_idle advances, so pauses pass at once there.
uint32_t clock_ms();
// Lets up to `ms` milliseconds pass while waiting: keeps the window responsive
// (or advances the virtual clock).
void platform_idle(int ms);
// Waits for the player to acknowledge what was just said (the warnings of a
// source, before play): one character of standard input, or in the terminal a
// whole line, so that the next line is the game's.
void platform_acknowledge();

// ---------------------------------------------------------------- message boxes

// A modal box with an OK button: an SDL box when started from a desktop,
// otherwise "CAPTION: TEXT" on standard error.
void message_box(const char* caption, const char* text);
// Whether standard error is a terminal someone reads (a line there is seen).
bool error_output_is_terminal();

// ---------------------------------------------------------------- paths

// The folder the running program was started from ("." when it cannot be told).
const char* platform_program_folder();
// 1 when `path` is relative and has no empty, "." or ".." part, so that it
// names something inside whatever folder it is looked up in; else 0.
int plain_relative_path(const char* path);

// ---------------------------------------------------------------- failures and the end of the run

// A platform or screen call that fails returns -1 and records why, in words
// that read after "quv: " ("cannot read the key script x.keys: No such file or
// directory"); the caller prints failure_reason() when it wants the user to
// know. The reason stays until the next failure is recorded.
const char* failure_reason();
// Records the reason (printf-style) and returns -1, for `return record_failure(...)`.
int record_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Finishes what the run keeps open (the transcript) when the program ends:
// given the exit status, returns the status to exit with.
using exit_hook = int (*)(int status);
// Sets the one hook platform_exit runs (nullptr = none).
void platform_set_exit_hook(exit_hook hook);
// Ends the program: runs the hook once, flushes standard output and exits with
// the status the hook returned. Every end of the program goes through here,
// the normal one (main) included.
[[noreturn]] void platform_exit(int status);

// ---------------------------------------------------------------- set-up (driver options)

// The front end: how the program meets its player. The window (SDL on a
// desktop, the page in the web build) is the one in use until the driver
// picks another, once, before play, with one of the calls below.

// Headless play: keys come from FILE ("-" = standard input, at most
// KEY_SCRIPT_LIMIT bytes), no window opens. Returns 0, or -1 with the reason
// recorded (a file not readable or too large, a "{" without "}", an unknown
// {NAME}); the front end is then unchanged.
constexpr long KEY_SCRIPT_LIMIT = 16L << 20;
int platform_set_key_script(const char* path);
// The key code a key script's {NAME} stands for (NAME without the braces,
// case ignored: Enter, Esc, Backspace, Up, Down, F12, PrtSc, PgUp, PgDn,
// Undo, a decimal code, or one accented character in UTF-8, typed as text),
// or -1.
int key_named(const char* name);
int platform_headless();  // 1 when playing from a key script
// For the front ends that show text as it is written (the terminal, scripted
// lines): `pending` hands over, as UTF-8, what is still to be shown just
// before the program blocks for typed input or pauses, and counts it as shown
// (a prompt the player types after); `after` runs once a typed line has been
// read (the terminal's cursor is then at the start of a new line).
struct input_hooks {
    std::string (*pending)() = nullptr;
    void (*after)() = nullptr;
};
// Terminal play: no window opens; keys come from standard input a line at a
// time, read only when the program waits for one, with line editing and the
// command history when standard input is a terminal; the end of the input
// ends the program with status 0, Ctrl+C with status 130. A command is the
// whole line; a question or a pause takes its first character, an empty line
// is Enter, and a line that is Escape alone, or the word "cancel", is the
// Escape key. Returns 0.
constexpr int EXIT_INTERRUPTED = 130;
int platform_set_terminal(const input_hooks& hooks);
// Scripted lines: played as in the terminal (each line echoed after what it
// answers), but each line comes from `next_line`, called whenever the program
// waits for keys; nullptr from it ends the program with status 0. The clock
// stays virtual, so a pause costs no time. A scripted line that is one key
// name in braces, as in key scripts ("{Esc}", "{Undo}"), presses that key
// alone. Returns 0.
int platform_set_line_source(const char* (*next_line)(), const input_hooks& hooks);
// The window's scale, now and for a window opened later; 0 (or below) = the
// largest that fits the desktop.
void platform_set_scale(int scale);
// The largest scale the command line and the remembered settings may ask for.
constexpr int MAX_WINDOW_SCALE = 16;
// The window's full-screen state, now and for a window opened later.
void platform_set_full_screen(int on);
// Called when the player changes the window: with the scale it has when not
// full screen (1 and up) and whether it is full screen. nullptr = nobody.
void platform_on_window_change(void (*changed)(int scale, int full_screen));
// Loads another 8x14 PSF1 or PSF2 font (gzip'd or not). A font with a Unicode
// table is rearranged into code page 437 order. 0, or -1 with the reason
// recorded (the font in use is then unchanged). nullptr goes back to the
// built-in font.
int platform_load_font(const char* path);

// ---------------------------------------------------------------- configuration files

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config; a
// relative one does not count. "" when there is none.
std::string platform_config_folder();
// Creates `folder` and those above it that are missing, for the user alone.
// 0, or -1 with the reason recorded.
int platform_make_folders(const std::string& folder);
// Reads a plain file of at most `limit` bytes whole into `content`. 0 read;
// -1 not opened; -2 not a plain file, too large or not readable.
int platform_read_small_file(const std::string& path, size_t limit, std::string* content);

