/*
 * Keeps a grid of characters with a colour index per cell, and paints it over the game picture
 * when asked. Writers clear the grid, open it with a box and dimming, then print or centre text;
 * both go through one clipping store. Nothing is rendered until the draw call, which reads the
 * grid back and finds the highlighted row from the characters themselves, so no selection is kept
 * separately.
 */
#include "port/frontend/text_screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "port/frontend/sdl_video.h"
#include "port/frontend/video.h"

namespace {

text_screen g_screen;

constexpr int kCell = 8;               // pixels a cell, both ways
constexpr int kCanvasW = 320, kCanvasH = 240;
constexpr int kFirstPrintable = 32, kLastPrintable = 126;
constexpr uint8_t kSelectColour = 3;   // a ">" of this colour marks the selected row
constexpr int kBoxMargin = 4;          // the box reaches this far around its cells
constexpr int kGoldInset = 3;
constexpr int kCornerSquare = 3;
constexpr int kCornerOffset = 4;       // from the box edge to a corner square
constexpr int kBarInset = 6;           // bar ends inside the box
constexpr int kBarHeight = 10;

constexpr text_rgb kColours[] = {
    {255, 255, 255},  // 0 white
    {185, 205, 240},  // 1 pale blue
    {255, 210, 90},   // 2 gold
    {255, 210, 90},   // 3 gold (marks the selection)
    {140, 240, 150},  // 4 green
    {255, 150, 140},  // 5 red
};
constexpr text_rgb kBoxFill{44, 78, 188};
constexpr uint8_t kBoxAlpha = 242;
constexpr text_rgb kGold{212, 169, 60};
constexpr text_rgb kCornerGrey{230, 230, 230};
constexpr text_rgb kBarBlue{32, 60, 150};

// Zero counts as blank because a cleared grid holds zeros, not spaces.
bool blank(char c) { return c == ' ' || c == '\0'; }
// Bytes above 127 fail whether char is signed (negative, below 32) or unsigned (above 126).
bool printable(char c) { return c >= kFirstPrintable && c <= kLastPrintable; }

// Stores the text in a row from `column` on; cells off the screen are
// dropped. Returns the column after the text.
int store(text_screen* s, int row, int column, uint8_t colour, const char* text) {
  int length = int(strlen(text));
  if (row < 0 || row >= kTextRows) return column + length;
  for (int i = 0; i < length; ++i) {
    int c = column + i;
    // Skips instead of stopping, since text starting left of the screen can still run into it:
    // "abcd" at column -2 stores "c" in column 0 and "d" in column 1.
    if (c < 0 || c >= kTextColumns) continue;
    s->chars[row][c] = text[i];
    s->colours[row][c] = colour;
  }
  return column + length;
}

void set_colour(SDL_Renderer* r, text_rgb c, uint8_t alpha) {
  sdl_set_render_draw_color(r, c.r, c.g, c.b, alpha);
}

void fill(SDL_Renderer* r, int x, int y, int w, int h) {
  sdl_frect rect{float(x), float(y), float(w), float(h)};
  sdl_render_fill_rect(r, &rect);
}

void outline(SDL_Renderer* r, int x, int y, int w, int h) {
  sdl_frect rect{float(x), float(y), float(w), float(h)};
  sdl_render_rect(r, &rect);
}

}  // namespace

text_rgb text_screen_colour(uint8_t index) {
  return index < sizeof kColours / sizeof kColours[0] ? kColours[index] : kColours[0];
}

// The one shared instance; video_present compares its bytes with the last drawn copy, so writers
// need not request a redraw.
text_screen* text_screen_get() { return &g_screen; }

void text_screen_clear(text_screen* s) { memset(s, 0, sizeof *s); }

// Old characters survive, so a new page needs text_screen_clear first, and that must precede this
// call because it also zeroes the box and active flag.
void text_screen_open(text_screen* s, int box_x, int box_y, int box_w, int box_h, int dim) {
  s->active = 1;
  s->box_x = box_x;
  s->box_y = box_y;
  s->box_w = box_w;
  s->box_h = box_h;
  s->dim = dim;
}

int text_screen_print(text_screen* s, int row, int column, uint8_t colour, const char* format,
                      ...) {
  char text[kTextFormatMax];
  va_list ap;
  va_start(ap, format);
  // Longer output is cut to the buffer, and the returned column then follows the cut text.
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  return store(s, row, column, colour, text);
}

int text_screen_center(text_screen* s, int row, uint8_t colour, const char* format, ...) {
  char text[kTextFormatMax];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  int length = int(strlen(text));
  // Needs the box set beforehand. Box x 10, width 20 and 5 characters give 10 + 15 / 2 = 17; the
  // odd spare cell falls on the right. Text wider than the box starts left of it.
  int column = s->box_w > 0 ? s->box_x + (s->box_w - length) / 2 : (kTextColumns - length) / 2;
  return store(s, row, column, colour, text);
}

void text_screen_log(const text_screen* s, const char* title) {
  fprintf(stderr, "port: %s\n", title);
  for (int row = 0; row < kTextRows; ++row) {
    int end = kTextColumns;
    while (end > 0 && blank(s->chars[row][end - 1])) --end;
    if (end == 0) continue;
    char line[kTextColumns + 1];
    // A zero cell between words would end the C string early, so it becomes a space.
    for (int c = 0; c < end; ++c) line[c] = s->chars[row][c] ? s->chars[row][c] : ' ';
    line[end] = '\0';
    fprintf(stderr, "  | %s\n", line);
  }
}

int text_screen_selected_row(const text_screen* s) {
  // Scans from the top, so the uppermost marker wins if there are several.
  for (int row = 0; row < kTextRows; ++row)
    for (int c = 0; c < kTextColumns; ++c)
      if (s->chars[row][c] == '>' && s->colours[row][c] == kSelectColour) return row;
  return -1;
}

void text_screen_draw(const text_screen* s) {
  SDL_Renderer* r = video_renderer();
  if (!s->active || !r) return;
  // Replaces the picture's logical size, so all coordinates below are canvas pixels; hence this
  // runs after the picture is drawn.
  sdl_set_render_logical_presentation(r, kCanvasW, kCanvasH, sdl_logical_mode::letterbox);
  sdl_set_render_draw_blend(r, true);

  if (s->dim > 0) {
    // Clamped before narrowing: 300 would otherwise wrap to 44.
    set_colour(r, {0, 0, 0}, uint8_t(s->dim < 255 ? s->dim : 255));
    fill(r, 0, 0, kCanvasW, kCanvasH);
  }

  if (s->box_w > 0 && s->box_h > 0) {
    // Box x 5, width 30 has cells over pixels 40 to 279; the frame starts at 36 and is 248 wide.
    const int rx = kCell * s->box_x - kBoxMargin, ry = kCell * s->box_y - kBoxMargin;
    const int rw = kCell * s->box_w + 2 * kBoxMargin, rh = kCell * s->box_h + 2 * kBoxMargin;
    set_colour(r, kBoxFill, kBoxAlpha);
    fill(r, rx, ry, rw, rh);
    set_colour(r, kColours[0], 255);
    outline(r, rx, ry, rw, rh);
    set_colour(r, kGold, 255);
    outline(r, rx + kGoldInset, ry + kGoldInset, rw - 2 * kGoldInset, rh - 2 * kGoldInset);
    set_colour(r, kCornerGrey, 255);
    const int left = rx + kCornerOffset, right = rx + rw - kCornerOffset - kCornerSquare;
    const int top = ry + kCornerOffset, bottom = ry + rh - kCornerOffset - kCornerSquare;
    fill(r, left, top, kCornerSquare, kCornerSquare);
    fill(r, right, top, kCornerSquare, kCornerSquare);
    fill(r, left, bottom, kCornerSquare, kCornerSquare);
    fill(r, right, bottom, kCornerSquare, kCornerSquare);

    int selected = text_screen_selected_row(s);
    if (selected >= 0) {
      // Row 5 occupies pixels 40 to 47; the bar covers 39 to 48, leaving its gold edges just
      // outside the glyphs.
      const int bx = rx + kBarInset, by = kCell * selected - 1, bw = rw - 2 * kBarInset;
      set_colour(r, kBarBlue, 255);
      fill(r, bx, by, bw, kBarHeight);
      set_colour(r, kGold, 255);
      fill(r, bx, by, bw, 1);
      fill(r, bx, by + kBarHeight - 1, bw, 1);
    }
  }

  // Runs of one colour, each drawn unless it is all spaces.
  for (int row = 0; row < kTextRows; ++row) {
    int start = 0;
    while (start < kTextColumns) {
      uint8_t colour = s->colours[row][start];
      int end = start;
      char run[kTextColumns + 1];
      bool all_spaces = true;
      // The first cell always matches its own colour, so end passes start and the outer loop
      // advances.
      while (end < kTextColumns && s->colours[row][end] == colour) {
        char c = s->chars[row][end];
        // Unprintable cells become spaces, keeping later characters of the run in their columns.
        run[end - start] = printable(c) ? c : ' ';
        if (run[end - start] != ' ') all_spaces = false;
        ++end;
      }
      run[end - start] = '\0';
      if (!all_spaces) {
        set_colour(r, text_screen_colour(colour), 255);
        sdl_render_debug_text(r, float(kCell * start), float(kCell * row), run);
      }
      start = end;
    }
  }
  sdl_set_render_draw_blend(r, false);
}
