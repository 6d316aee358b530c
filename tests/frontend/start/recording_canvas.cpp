/*
 * Stores the drawing calls in the order they arrive and turns them back into shapes and texts that
 * a test can compare. Rounded rectangles are recognised by two neighbouring fills, and texts by
 * matching each copied atlas rectangle to its glyph and working back to the pen position. The
 * readers depend on call order, so the vectors must stay as they were recorded.
 */
#include "tests/frontend/start/recording_canvas.h"

#include <cmath>

#include "port/frontend/start_font.h"

namespace start_test {

void recording_canvas::begin(int w, int h, start_rgba clear) {
  steps.push_back("begin " + std::to_string(w) + "x" + std::to_string(h));
}
void recording_canvas::set_blend(bool on) { steps.push_back(on ? "blend on" : "blend off"); }
void recording_canvas::fill_rect(const sdl_frect& rect, start_rgba colour) {
  fills.push_back({rect, colour});
}
bool recording_canvas::atlas_ready() {
  ++atlas_tries;
  return atlas_works;
}
void recording_canvas::atlas_copy(const sdl_rect& src, const sdl_frect& dst, start_rgba colour) {
  copies.push_back({src, dst, colour});
}

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

namespace {

bool same(const sdl_frect& r, float x, float y, float w, float h) {
  return near(r.x, x) && near(r.y, y) && near(r.w, w) && near(r.h, h);
}

// The font and glyph whose atlas rectangle this is.
bool glyph_of(const sdl_rect& src, bool* bold, int* index) {
  for (int b = 0; b < 2; ++b) {
    const font_glyph* font = b ? kFontBold : kFontRegular;
    for (int i = 0; i < kFontGlyphCount; ++i) {
      const font_glyph& g = font[i];
      // A glyph without width never matches, which also keeps read_texts from dividing by zero
      // when it works out the scale.
      if (g.w && g.x == src.x && g.y == src.y && g.w == src.w && g.h == src.h) {
        *bold = b;
        *index = i;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool has_round_rect(const recording_canvas& c, float x, float y, float w, float h, float r,
                    start_rgba colour) {
  // For a 100x34 shape of radius 17 at (10, 20), the first band is 66x34 at (27, 20) and the
  // second 100x0 at (10, 37).
  for (size_t i = 0; i + 1 < c.fills.size(); ++i)
    if (c.fills[i].c == colour && same(c.fills[i].r, x + r, y, w - 2 * r, h) &&
        c.fills[i + 1].c == colour && same(c.fills[i + 1].r, x, y + r, w, h - 2 * r))
      return true;
  return false;
}

int count_fills(const recording_canvas& c, float x, float y, float w, float h, start_rgba colour) {
  int n = 0;
  for (const fill_call& f : c.fills)
    if (f.c == colour && same(f.r, x, y, w, h)) ++n;
  return n;
}

std::vector<text_run> read_texts(const recording_canvas& c) {
  std::vector<text_run> runs;
  float pen_end = 0;   // where the last glyph's advance left the pen
  for (const copy_call& k : c.copies) {
    bool bold = false;
    int index = 0;
    if (!glyph_of(k.src, &bold, &index)) {
      runs.push_back({"?", false, 0, k.dst.x, k.dst.y, k.c});
      continue;
    }
    const font_glyph& g = (bold ? kFontBold : kFontRegular)[index];
    // Glyphs are stored at size 56, so a copy 20/56 as wide as its atlas picture was drawn at size
    // 20.
    const float scale = k.dst.w / float(g.w);
    const float size = scale * 56;
    const float pen = k.dst.x - float(g.x_offset) * scale;
    const float baseline = k.dst.y - float(g.y_offset) * scale;
    const std::string ch = index == 95 ? "\xE2\x80\xA2" : std::string(1, char(32 + index));
    const float space = float((bold ? kFontBold : kFontRegular)[0].advance) * scale;
    text_run* last = runs.empty() ? nullptr : &runs.back();
    // A glyph joins the current run only in the same font, size, baseline and colour, at most half
    // a unit behind the pen and less than three spaces ahead.
    if (last && last->bold == bold && near(last->size, size) && near(last->y, baseline) &&
        last->colour == k.c && pen >= pen_end - 0.5f && pen - pen_end < 3 * space) {
      // Spaces leave no copy, so the gap is rounded to whole spaces; letter spacing under half a
      // space adds none.
      for (int n = int(std::lround((pen - pen_end) / space)); n > 0; --n) last->text += ' ';
      last->text += ch;
    } else {
      runs.push_back({ch, bold, size, pen, baseline, k.c});
    }
    pen_end = pen + float(g.advance) * scale;
  }
  return runs;
}

// The result points into runs and is valid only while that vector lives unchanged.
const text_run* find_text(const std::vector<text_run>& runs, const std::string& text) {
  for (const text_run& r : runs)
    if (r.text == text) return &r;
  return nullptr;
}

}  // namespace start_test
