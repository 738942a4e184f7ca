// The screen: four framed regions, the one text output routine every text
// passes through, prompts and line input, descriptions, pictures, the
// screenshot and the transcript.
#pragma once

#include <cstdint>

#include "../database/database.h"
#include "../platform/platform.h"

// ---------------------------------------------------------------- layout and text output

constexpr int REGION_PICTURE = 0;
constexpr int REGION_STATUS = 1;
constexpr int REGION_DESCRIPTION = 2;
constexpr int REGION_CONVERSATION = 3;

// Draw flags, combinable.
constexpr int DRAW_CLEAR_LINE = 1;    // clear a line's band before drawing it
constexpr int DRAW_CLEAR_REGION = 2;  // clear the text rectangle first, line_offset = 0
constexpr int DRAW_BOTTOM_LINE = 4;   // every line goes to the region's bottom line
constexpr int DRAW_SCROLL = 8;        // scroll the region up 16 pixels before each line
constexpr int DRAW_CONVERSATION = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE | DRAW_SCROLL;  // 13
constexpr int DRAW_EDIT_LINE = DRAW_CLEAR_LINE | DRAW_BOTTOM_LINE;                    // 5

constexpr int WORK_BUFFER_SIZE = 2048;

// The output state, shared by all regions.
extern int output_region;
extern int output_flags;
extern int line_offset;
// The colours and style every text and frame is drawn with.
extern gfx_color background_color;
extern gfx_color foreground_color;
extern text_style screen_text_style;

int setup_screen();
void alloc_text_colors(int true_colour);
int palette_rgb(unsigned index, int* red, int* green, int* blue);
int draw_frame();
int end_screen();
int text_out(const char* text);
int text_out_at(const char* text, int indent);
int wrap_text(const char* text, int x1, int y1, int x2, int y2, const text_style* style, int flags,
              int indent);
int draw_text_line(const char* line, int length, int x1, int y1, int x2, int y2, int offset,
                   const text_style* style, int flags, int indent);
int substitute_vars(const char* source, char* out);  // out holds WORK_BUFFER_SIZE bytes
int clear_conversation();

// A region's text rectangle, corners inclusive.
struct text_rect {
    int x1, y1, x2, y2;
};
// The text rectangle of region 0..3; nullptr for any other number.
const text_rect* region_text_rect(int region);
// The region whose text rectangle is exactly (x1, y1)-(x2, y2), or -1.
int region_at(int x1, int y1, int x2, int y2);

// ---------------------------------------------------------------- prompts and line input

int read_command(char* buffer, int limit);
int ask_yes_no(const char* question);
int ask_number(const char* question, int count);
int pause_wait(int duration);
int history_reset();
int history_add(const char* line);
int history_older(char* buffer);
int history_newer(char* buffer);

// ---------------------------------------------------------------- descriptions and messages

int show_location(int location, int display);
int describe_location(int location);
int show_inventory();
int show_examine(int object);
int show_game_message(int message);
int show_sysmsg(int slot);
int display_show(int show);
int debug_command(const char* line);

// ---------------------------------------------------------------- pictures and screenshot

// The four bytes scrambled picture data are XORed with, shared with the
// picture tool.
constexpr unsigned char SCRAMBLE_KEY[4] = {0x5A, 0xC3, 0x96, 0x3C};

extern int picture_display;     // 0 while F12 has turned pictures off
extern text_ref last_picture;   // the reference last passed to show_picture
int show_picture(text_ref name);
int load_picture(const char* path, int left, int top);
// Why the last load_picture stopped short of IEND or failed ("" when it read
// the picture to its end), for tests and tools; the player shows nothing.
const char* picture_problem();
int save_screenshot();

// ---------------------------------------------------------------- transcript

// Writes what the player reads to FILE ("-" = standard output). 0, or -1 when
// the file cannot be created.
int transcript_open(const char* path);
// Writes out what is still pending (the conversation lines on screen) and
// closes the file. Also runs at exit.
void transcript_close();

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
