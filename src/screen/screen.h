// The screen: four framed regions, the one text output routine every text
// passes through, prompts and line input, descriptions, pictures, the
// screenshot and the transcript.
#pragma once

#include <string>

#include <cstdint>

#include "../database/database.h"
#include "../pictures/pictures.h"
#include "../platform/platform.h"

// ---------------------------------------------------------------- layout and text output

constexpr int REGION_PICTURE = 0;
constexpr int REGION_STATUS = 1;
constexpr int REGION_DESCRIPTION = 2;
constexpr int REGION_CONVERSATION = 3;
constexpr int REGION_COUNT = 4;

// Draw flags, combinable.
constexpr int DRAW_CLEAR_LINE = 1;    // clear a line's band before drawing it
constexpr int DRAW_CLEAR_REGION = 2;  // clear the text rectangle first, line_offset = 0
constexpr int DRAW_BOTTOM_LINE = 4;   // every line goes to the region's bottom line
constexpr int DRAW_SCROLL = 8;        // scroll the region up 16 pixels before each line
constexpr int DRAW_CONVERSATION = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE | DRAW_SCROLL;  // 13
constexpr int DRAW_EDIT_LINE = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE;                    // 5

constexpr int WORK_BUFFER_SIZE = 2048;

// The output state, shared by all regions. Every caller sets output_region
// and output_flags before it writes; line_offset belongs to the word wrap.
extern int output_region;
extern int output_flags;
extern int line_offset;  // pixels from a rectangle's top to the next top-down line
// The colours and style every text and frame is drawn with.
extern gfx_color background_color;
extern gfx_color foreground_color;
extern text_style screen_text_style;

// Switches to graphics, takes the colours from BgColor and FgColor, fills
// screen_text_style with them and the screen font, draws the frame and sets
// the window title from Title when it has one. Returns 0. Called once, before
// the first game.
int setup_screen();
// Resets the platform colours (24-bit values when `true_colour` is set) and
// sets background_color and foreground_color from BgColor and FgColor; a
// setting outside 0..15 gives the default colour. screen_text_style keeps the
// values it holds.
void alloc_text_colors(int true_colour);
// The red, green and blue of game colour `index`: 0, or -1 for an index above
// 15 with the outputs left as they were.
int palette_rgb(unsigned index, int* red, int* green, int* blue);
// Clears the whole screen, outlines the four regions, forgets the last
// picture and tells the transcript a new screen began. Returns 0.
int draw_frame();
// Back to text mode: the window is hidden. Returns 0.
int end_screen();
// text_out_at with indent 0.
int text_out(const char* text);
// Writes `text` (nullptr = none, which only clears when output_flags asks)
// into the text rectangle of output_region with output_flags, the first line
// `indent` pixels to the right. Returns the extent of the last line drawn (see
// draw_text_line), 0 when none was, or -1 when output_region is not a region.
int text_out_at(const char* text, int indent);
// Substitutes variables into a copy of `text`, wraps it to the rectangle
// (x1, y1)-(x2, y2) and draws its lines with `flags`; a backslash breaks the
// line, a word too wide for a line is cut. Top-down lines start at
// line_offset and advance it; lines at or below y2 are not drawn. Returns the
// last draw_text_line result, 0 when nothing was drawn.
int wrap_text(const char* text, int x1, int y1, int x2, int y2, const text_style* style, int flags,
              int indent);
// Draws one finished line of `length` bytes (no terminator needed) at
// y1 + offset, or on the rectangle's bottom line with DRAW_BOTTOM_LINE, after
// the scroll and the clear its flags ask for, and passes it to the
// transcript. Returns indent + the line's width, or 0 when it lies below the
// rectangle and was not drawn.
int draw_text_line(const char* line, int length, int x1, int y1, int x2, int y2, int offset,
                   const text_style* style, int flags, int indent);
// Copies `source` into `out` (WORK_BUFFER_SIZE bytes, always terminated) with
// each "%name%" replaced by the variable's value (0 for an unknown name) and
// "%%" by "%"; a "%" without a closing one ends the text. Returns 0.
int substitute_vars(const char* source, char* out);
// Clears the conversation region: output_region becomes REGION_CONVERSATION
// and output_flags DRAW_CLEAR_REGION. Returns 0.
int clear_conversation();

// The text cursor drawn at the end of the command being typed; it is not part
// of the line the player reads.
constexpr char CURSOR_MARK = '_';

// A region's text rectangle, corners inclusive.
struct text_rect {
    int x1, y1, x2, y2;
};
// The text rectangle of region 0..3; nullptr for any other number.
const text_rect* region_text_rect(int region);
// The frame box of region 0..3 as draw_frame outlines it; nullptr for any
// other number.
const text_rect* region_frame_box(int region);
// The region whose text rectangle is exactly (x1, y1)-(x2, y2), or -1.
int region_at(int x1, int y1, int x2, int y2);

// ---------------------------------------------------------------- prompts and line input

// Reads a command line at the conversation's bottom line: the Prompt, the
// text typed so far and the cursor mark, with Backspace, Up and Down (the
// history), Ctrl+Print Screen and F12 acting at once, until Enter. Expects
// `buffer` to hold limit + 1 bytes (the limit is kept to 127). Leaves the line
// without the cursor mark on screen, in the history and in `buffer`. Returns 0,
// or READ_UNDO when Ctrl+Z ended it: the line typed so far is dropped then
// (the buffer and the history get nothing).
constexpr int READ_UNDO = 1;
int read_command(char* buffer, int limit);
// Writes the question (nullptr = "(y/n)? " with the game's letters) and waits
// for the yes or the no letter, case ignored, which it echoes after the
// question. Returns 1 for yes, 0 for no.
int ask_yes_no(const char* question);
// Writes the question (nullptr = "(1:N): ") and waits for a digit 1..count
// (count kept to 2..9), echoed after the question, or Escape when the count is
// not negative. Returns the digit's number, or 0 after Escape.
int ask_number(const char* question, int count);
// Waits `duration` milliseconds or for a key (above 0; the key is taken), the
// whole time with keys left queued (below 0), or for a key (0). Returns the key
// that ended the wait, or the milliseconds waited.
int pause_wait(int duration);
// Empties the command history. Returns 0.
int history_reset();
// Stores `line` (at most 127 characters, empty ones too) as the newest line
// and ends any browsing. Returns the length stored.
int history_add(const char* line);
// Puts the next older line (the oldest again at the end, "" when there are
// none) into `buffer` (128 bytes). Returns its length.
int history_older(char* buffer);
// Puts the next newer line ("" after the newest) into `buffer` (128 bytes).
// Returns its length.
int history_newer(char* buffer);

// ---------------------------------------------------------------- descriptions and messages

// With `display` set, redraws the status region (the location's name, or
// location 0's when dark, and the StatusLine) and the description region
// (describe_location), then shows the location's picture. Returns 0, or -1
// when the location has no name (nothing is drawn then).
int show_location(int location, int display);
// Writes the description, the objects here and the exits with the output
// settings in force (location 0's description when dark). Returns 0.
int describe_location(int location);
// Writes the carried and worn objects, or the empty-handed message, in the
// conversation. Returns 0.
int show_inventory();
// Writes the object's examine text (system message 7 when it has none) in the
// conversation. Returns 0, or -1 for an object without a name.
int show_examine(int object);
// Writes game message `message` in the conversation; a number with no message
// writes nothing. Returns 0.
int show_game_message(int message);
// Writes system message `slot` in the conversation; an empty slot writes
// nothing. Returns 0.
int show_sysmsg(int slot);
// Writes the show's text in the conversation and shows its picture; a show
// without a picture shows nothing. Returns 0.
int display_show(int show);
// Answers a debug query ("%N" or "%") with the output settings in force.
// Returns 1 when `line` was a query, else 0 (nothing written).
int debug_command(const char* line);

// ---------------------------------------------------------------- pictures and screenshot

extern int picture_display;     // 0 while F12 has turned pictures off
extern text_ref last_picture;   // the reference last passed to show_picture
// Shows the picture `name` (a pool text, a file in ImagePath) in the picture
// region; the reference last shown draws nothing. A picture that cannot be
// shown leaves the region blank and framed. Returns 0 shown or unchanged, -1
// blanked.
int show_picture(text_ref name);
// Decodes the PNG at `path` with its top-left pixel at (left, top) and copies
// it to the picture region. Returns 0 when something was shown, -1 (pictures
// off, no memory, no file), -2 (not a PNG) or -3 (header not accepted).
// Leaves the screen as the drawing target.
int load_picture(const char* path, int left, int top);
// Why the last load_picture stopped short of IEND or failed ("" when it read
// the picture to its end), for tests and tools; the player shows nothing.
const char* picture_problem();
// Writes the whole screen to "scrshot.bmp" in the working folder (800x600,
// 24 bits). Returns 0, or -1 when it could not be written; shows nothing.
int save_screenshot();

// ---------------------------------------------------------------- scrollback

// How many lines that scrolled out of the conversation region are kept.
constexpr int SCROLLBACK_LINES = 2000;

// What the text output tells the scrollback, as it tells the transcript; each
// does nothing for a region other than the conversation. `top` is the line's
// top in pixels below the text rectangle's top.
void scrollback_scroll(int region);
void scrollback_clear(int region);
void scrollback_line(int region, int top, const char* line, int length, int flags, int indent);
// Shows the conversation `lines` further back (below 0: forward), never past
// the oldest kept line; back at 0 it is the live view again. Returns 1 while
// kept lines are shown.
int scrollback_move(int lines);
// Puts the live view back, pixel for pixel as it was; nothing when not paging.
void scrollback_leave();
// How many lines are kept.
int scrollback_lines();
// Reads a key like key_read, paging meanwhile on Page Up, Page Down and the
// mouse wheel; any other key puts the live view back first and is returned.
int read_key_paging();

// ---------------------------------------------------------------- transcript

// Writes what the player reads to FILE ("-" = standard output), closing any
// transcript open before. 0, or -1 with the reason recorded when the file
// cannot be created.
int transcript_open(const char* path);
// Writes out what is still pending (the conversation line on screen, without
// a cursor mark) and closes the file. Returns 0, or -1 with the reason
// recorded when any line could not be written (writing stops at the first
// such line). Does nothing and returns 0 while no transcript is open. The
// program's exit hook calls it, so an end through platform_exit runs it too.
int transcript_close();

// What the text output tells the transcript. Each does nothing while no
// transcript is open. A region is a number 0..3, or -1 for a rectangle that is
// no region's.
void transcript_scroll(int region);  // the region moved up a line
void transcript_clear(int region);   // the region was cleared
// A line was drawn: `length` bytes at `indent` pixels, with the draw flags.
void transcript_line(int region, const char* line, int length, int flags, int indent);
// The whole screen was cleared for a new game.
void transcript_forget_screen();
// Brackets a redraw of the status and description regions: their lines are
// collected and written as one block when it differs from the last block.
void transcript_begin_location();
void transcript_end_location();
// While set, the bottom line ends in the cursor mark, which is not part of the
// line if the program ends meanwhile.
void transcript_editing(int editing);
// Terminal play, where the transcript is what the player reads as it comes:
// just before the program waits for typed input (or pauses), the bottom line
// written so far is shown without its line end, a prompt the player types
// after. Once the typed line has been read (the terminal shows it and its
// line end), that bottom line counts as written and is not repeated.
void transcript_show_pending();
void transcript_input_read();
// The status and description regions as they were last drawn, as UTF-8
// lines in the order of a location block (name, status line, description),
// each ended by a line feed; "" while none has been drawn or no transcript
// is open. The regions stay on screen, so this is what the player can read
// there even when the transcript did not write the block again.
std::string transcript_location_text();
