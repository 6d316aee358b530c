// A start-screen canvas that records its calls, and readers that find the
// shapes and texts the drawing produced among them.
#pragma once

#include <string>
#include <vector>

#include "port/frontend/start_screen.h"

namespace start_test {

struct fill_call {
  sdl_frect r;
  start_rgba c;
};
struct copy_call {
  sdl_rect src;
  sdl_frect dst;
  start_rgba c;
};

class recording_canvas : public start_canvas {
 public:
  void begin(int w, int h, start_rgba clear) override;
  void set_blend(bool on) override;
  void fill_rect(const sdl_frect& rect, start_rgba colour) override;
  bool atlas_ready() override;
  void atlas_copy(const sdl_rect& src, const sdl_frect& dst, start_rgba colour) override;

  bool atlas_works = true;
  int atlas_tries = 0;
  std::vector<std::string> steps;   // "begin 1600x900", "blend on", "blend off"
  std::vector<fill_call> fills;
  std::vector<copy_call> copies;
};

// A rounded rectangle as draw_round_rect lays it down: its two bands, one
// after the other (r is the radius after the limits).
bool has_round_rect(const recording_canvas& c, float x, float y, float w, float h, float r,
                    start_rgba colour);
int count_fills(const recording_canvas& c, float x, float y, float w, float h, start_rgba colour);

// A run of glyphs read back from the atlas copies: the text (spaces where
// the pen skipped them), the font, size, pen start, baseline and colour.
struct text_run {
  std::string text;
  bool bold;
  float size, x, y;
  start_rgba colour;
};
std::vector<text_run> read_texts(const recording_canvas& c);
// The run with this text, or null.
const text_run* find_text(const std::vector<text_run>& runs, const std::string& text);

bool near(float a, float b);

}  // namespace start_test
