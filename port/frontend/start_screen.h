// The start screen: a title card, the disc's status with a button to pick
// the disc files, and a right-hand panel holding either the PLAY/SETTINGS
// menu or the list of mods. The start-up menu hands it a snapshot of its
// choices every frame; the window draws it instead of the game picture
// while a snapshot is shown. Everything is drawn on a logical 1600x900
// canvas through `start_canvas`, a small layer of filled rectangles and
// copies from the font atlas, so that the drawing itself knows nothing of
// the renderer.
#pragma once

#include <cstdint>

#include "port/frontend/sdl_video.h"

constexpr int kStartCanvasWidth = 1600;
constexpr int kStartCanvasHeight = 900;
constexpr int kStartModRowsMax = 16;

struct start_screen_mod_row {
  const char* title;
  const char* value;  // the pill's text
  int32_t enabled;
};

// What the start-up menu shows this frame. A value text left null hides
// its settings row.
struct start_screen_snapshot {
  int32_t shown;       // 1 while the start screen replaces the game picture
  uint16_t buttons;    // the menu's button word (not drawn)
  int32_t page;        // 0 PLAY and SETTINGS, 1 mods
  int32_t selection;   // row on the page
  int32_t disc_ready;
  const char* touch_overlay;
  const char* fps;
  const char* display;
  const char* smooth;
  const char* dual_screen;
  int32_t mod_count;   // rows used, at most 16
  start_screen_mod_row mods[kStartModRowsMax];
  // While the disc is being prepared, what the disc card says instead of
  // its state (null otherwise).
  const char* disc_note;
};

// The platform the program runs on, as the title names it ("Linux",
// "Windows", ...).
const char* start_screen_platform();

// Copies the snapshot whole and marks the start screen shown; null does
// nothing.
void start_screen_show(const start_screen_snapshot* snapshot);
// Clears the whole snapshot: the game picture shows again.
void start_screen_hide();
int start_screen_shown();
const start_screen_snapshot& start_screen_current();

// (red, green, blue, alpha).
struct start_rgba {
  uint8_t r, g, b, a;
  bool operator==(const start_rgba&) const = default;
};

// Where the start screen draws. The window's canvas draws with the
// renderer; tests record the calls.
class start_canvas {
 public:
  virtual ~start_canvas() = default;
  // Clears the whole window to the colour and lays a logical canvas of
  // w x h over it, letterboxed.
  virtual void begin(int w, int h, start_rgba clear) = 0;
  virtual void set_blend(bool on) = 0;
  virtual void fill_rect(const sdl_frect& rect, start_rgba colour) = 0;
  // Makes the font atlas's texture when it is missing; false when it
  // cannot be made (it is tried again at the next call).
  virtual bool atlas_ready() = 0;
  // Copies an atlas rectangle, its coverage tinted with the colour.
  virtual void atlas_copy(const sdl_rect& src, const sdl_frect& dst, start_rgba colour) = 0;
};

// The drawing primitives.
// A filled rectangle with corners rounded by min(radius, h/2, w/2).
void draw_round_rect(start_canvas& c, float x, float y, float w, float h, float radius,
                     start_rgba colour);
// A filled disc of one-pixel rows around (cx, cy).
void draw_disc(start_canvas& c, float cx, float cy, float radius, start_rgba colour);
// Text from the pen at x on baseline y; nothing for null text.
void draw_text(start_canvas& c, const char* text, float x, float y, bool bold, float size,
               start_rgba colour, float letter_spacing);
// The advance of the text at that size, letter spacing not included.
float text_width(const char* text, bool bold, float size);
// A value pill of height 34 ending at right_x, centred on centre_y.
void draw_pill(start_canvas& c, float right_x, float centre_y, const char* label, bool selected,
               bool on);
// One of the PLAY cards of the right panel.
void draw_choice_card(start_canvas& c, float y, const char* title, const char* description,
                      bool selected);

// The glyph index a text's next character draws with; advances *text past
// it (the bullet takes three bytes).
int start_font_glyph_index(const char** text);

// Draws the whole start screen for a snapshot.
void start_screen_draw_on(start_canvas& c, const start_screen_snapshot& s);
// Draws the shown snapshot on the window's renderer.
void start_screen_draw();
