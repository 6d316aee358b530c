// A 40 x 30 character screen laid over the game picture (the mod panel and
// the mods' pages write into it during a frame): a dimming layer, a framed
// box, a highlighted row and coloured text in the 8x8 debug font on a
// 320x240 canvas.
#pragma once

#include <cstdint>

constexpr int kTextRows = 30;
constexpr int kTextColumns = 40;
constexpr int kTextFormatMax = 80;  // characters a print formats

struct text_screen {
  int32_t active;  // drawn only when non-zero
  int32_t dim;     // alpha of a black layer over the picture; 0: none
  int32_t box_x, box_y, box_w, box_h;  // framed box in cells; none when w or h <= 0
  char chars[kTextRows][kTextColumns];
  uint8_t colours[kTextRows][kTextColumns];
};
static_assert(sizeof(text_screen) == 2424);

struct text_rgb {
  uint8_t r, g, b;
};
// Colour of a cell's colour index (indices above 5 are white).
text_rgb text_screen_colour(uint8_t index);

text_screen* text_screen_get();
// Everything zero: inactive and empty.
void text_screen_clear(text_screen* s);
// Active, with the box and dimming; the characters stay.
void text_screen_open(text_screen* s, int box_x, int box_y, int box_w, int box_h, int dim);
// Formats (at most 80 characters) and stores from `column` on in `colour`;
// cells outside the screen are dropped. Returns column + length.
int text_screen_print(text_screen* s, int row, int column, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Like print, centred in the box (in the 40 columns when the box has no
// width).
int text_screen_center(text_screen* s, int row, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// "port: <title>", then every row holding a non-blank cell as "  | <row>".
void text_screen_log(const text_screen* s, const char* title);
// The row highlighted by a ">" of colour 3, or -1.
int text_screen_selected_row(const text_screen* s);

// Draws the screen over the window's picture (nothing when inactive).
void text_screen_draw(const text_screen* s);
