// SPDX-License-Identifier: GPL-2.0-or-later
// The screen: four framed regions, the one text output routine every text
// passes through, prompts and line input, descriptions, pictures, the
// screenshot and the transcript.
#pragma once

#include <string>
#include <vector>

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
// Set by the word wrap, never by a caller: the line goes on the text of the
// line before it, broken there only to fit the width.
constexpr int DRAW_CONTINUES = 16;
constexpr int DRAW_CONVERSATION = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE | DRAW_SCROLL;  // 13
constexpr int DRAW_EDIT_LINE = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE;                    // 5

constexpr int WORK_BUFFER_SIZE = 2048;

// Every text line is LINE_HEIGHT pixels high (the font's 14 and two between
// lines), and each character takes one CELL_WIDTH cell.
constexpr int LINE_HEIGHT = 16;
constexpr int CELL_WIDTH = 8;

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

// The longest command line: what one history slot holds.
constexpr int COMMAND_MAX = 127;
// A character is typed only while the command line, drawn with it and the
// cursor mark, ends this many pixels short of the screen's right edge.
constexpr int COMMAND_LINE_MARGIN = 32;
// Reads a command line at the conversation's bottom line: the Prompt, the
// text typed so far and the cursor mark, with Backspace, Up and Down (the
// history), Ctrl+Print Screen and F12 acting at once, until Enter. A front end
// that takes whole lines hands over a typed line as the keys that type it,
// taken the same way, so a line too long loses its end. Expects `buffer` to
// hold limit + 1 bytes (the limit is kept to COMMAND_MAX). Leaves the line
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
// The lines Up can reach, oldest first (at most 15).
std::vector<std::string> history_lines();

// ---------------------------------------------------------------- descriptions and messages

// With `display` set, redraws the status region (the location's name, or
// location 0's when dark, and the StatusLine) and the description region
// (describe_location), then shows the location's picture. Returns 0, or -1
// when the location has no name (nothing is drawn then). The transcript
// writes the regions as a block only when something in them changed.
int show_location(int location, int display);
// show_location for a location the player or a rule asked to see again (a
// look, a redesc, a restore): the transcript writes its block even when
// nothing in it changed.
int show_location_again(int location);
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
// The picture region is blank and framed in the current colours (draw_frame
// has just drawn it so), or something else may be on it: the blanking of a
// missing picture is left out while the region is blank already.
void picture_region_blank(bool blank);
// Why the last load_picture stopped short of IEND or failed ("" when it read
// the picture to its end), for tests and tools; the player shows nothing.
const char* picture_problem();
// Writes the whole screen to "scrshot.bmp" in the working folder (800x600,
// 24 bits). Returns 0, or -1 when it could not be written; shows nothing.
int save_screenshot();

// ---------------------------------------------------------------- scrollback

// How many lines that scrolled out of the conversation region are kept.
constexpr int SCROLLBACK_LINES = 2000;

// What the text mirror tells the scrollback before it changes: the top row is
// about to scroll off, or every row is about to be cleared. Each does nothing
// for a region other than the conversation.
void scrollback_scroll(int region);
void scrollback_clear(int region);
// Shows the conversation `lines` further back (below 0: forward), never past
// the oldest kept line; back at 0 it is the live view again. Returns 1 while
// kept lines are shown.
int scrollback_move(int lines);
// Puts the live view back, pixel for pixel as it was; nothing when not paging.
void scrollback_leave();
// How many lines are kept.
int scrollback_lines();
// Reads a key like key_read, paging meanwhile on Page Up, Page Down and the
// mouse wheel; Ctrl+Print Screen while paging saves the page shown; any other
// key puts the live view back first and is returned.
int read_key_paging();

// ---------------------------------------------------------------- the conversation's text mirror

// One row of the conversation region as text.
struct mirror_row {
    std::string text;    // the characters drawn, at their columns
    bool drawn = false;  // drawn on since the region was last cleared
};
// The region's rows, top first; the last is the bottom line.
const std::vector<mirror_row>& mirror_rows();
// What the line drawing tells the mirror; each does nothing for a region
// other than the conversation. Scrolling and clearing tell the transcript and
// the scrollback first, while the rows still hold what they lose. `top` is
// the line's top in pixels below the text rectangle's top.
void mirror_scroll(int region);
void mirror_clear(int region);
void mirror_line(int region, int top, const char* line, int length, int flags, int indent);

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
void transcript_scroll(int region);  // the region is moving up a line
void transcript_clear(int region);   // the region is being cleared
// A line was drawn: `length` bytes at `indent` pixels, with the draw flags.
void transcript_line(int region, const char* line, int length, int flags, int indent);
// The whole screen was cleared for a new game.
void transcript_forget_screen();
// Brackets a redraw of the status and description regions: their lines are
// collected and written as one block when it differs from the last block, or
// whenever `asked` (the player or a rule asked to see the location again).
void transcript_begin_location(bool asked);
void transcript_end_location();
// When the status line alone changed: STATUS_ALWAYS writes it each time,
// STATUS_QUIET only when more than its turn counters changed (see
// status_line_heard). --transcript starts with STATUS_ALWAYS; the terminal
// with STATUS_QUIET.
constexpr int STATUS_ALWAYS = 0;
constexpr int STATUS_QUIET = 1;
void transcript_status_rule(int rule);
// While set, the bottom line ends in the cursor mark, which is not part of the
// line if the program ends meanwhile.
void transcript_editing(int editing);
// Terminal play, where the transcript is what the player reads as it comes:
// just before the program waits for typed input (or pauses), the bottom line
// written so far is handed over as UTF-8, without its line end, to be shown
// as a prompt the player types after. Once the typed line has been read (the
// terminal shows it and its line end), that bottom line counts as written and
// is not repeated, unless it is drawn over afresh (a debug answer replacing
// the query). Returns "" while no transcript is open.
std::string transcript_take_pending();
void transcript_input_read();
// The status and description regions as they were last drawn, as UTF-8
// lines in the order of a location block (name, status line, description),
// each ended by a line feed; "" while none has been drawn or no transcript
// is open. The regions stay on screen, so this is what the player can read
// there even when the transcript did not write the block again.
std::string transcript_location_text();

// ---------------------------------------------------------------- the quiet status line

// What is remembered of the status line between its redraws.
struct status_memory {
    bool known = false;
    std::string words;             // the line with its numbers taken out
    std::vector<long> numbers;     // as last drawn
    std::vector<bool> counting;    // each number has gone up by one at every change
    int changes = 0;               // changes seen since `words` last changed
};
// Notes the status line as drawn now. Returns whether a player needs to hear
// it: its words changed, or a number that is not a turn counter changed (or
// went back, as after an undo). A turn counter is a number that has gone up by
// exactly one at each of the line's changes; the first change is always
// heard, as nothing is known of the numbers before it. `learn` is false for a
// redraw the player asked for, whose jumps (a restore) teach nothing.
bool status_line_heard(status_memory* memory, const std::string& line, bool learn);
