/*
 * Turns one snapshot of the start-up menu into a picture, using nothing but the canvas's filled
 * rectangles and font atlas copies. The menu stores its snapshot with start_screen_show, and
 * start_screen_draw_on paints a snapshot from back to front: sky, stars, skyline, the left side,
 * one right-hand page and the hint bar. Each page compares the snapshot's selection with its own
 * row numbers, so the numbering here must match the menu's. Shapes are built from rows of
 * rectangles, and text is walked glyph by glyph with the same decoder for measuring and drawing,
 * which keeps right-aligned and centred labels in place.
 */
#include "port/frontend/start_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "port/frontend/start_font.h"

namespace {

// Zero from program start, so the start screen counts as hidden until the first start_screen_show.
start_screen_snapshot g_snapshot;

constexpr start_rgba kAmber{255, 196, 64, 255};
constexpr start_rgba kFrameBlue{92, 132, 184, 255};
constexpr start_rgba kPanelNavy{7, 24, 52, 255};
constexpr start_rgba kPaleText{188, 211, 242, 255};
constexpr start_rgba kWhite{255, 255, 255, 255};
constexpr start_rgba kDarkNavy{18, 48, 92, 255};
// Buttons and cards use this at full alpha; the selected list rows pass 150 or 170 so that the
// panel shows through.
constexpr start_rgba selection_blue(uint8_t alpha) { return {35, 91, 166, alpha}; }
constexpr start_rgba kBackground{3, 13, 34, 255};

// Pills.
constexpr float kPillHeight = 34, kPillPadding = 34, kPillLabelSize = 20, kPillBorder = 1.5f;
constexpr start_rgba kPillOnFill{20, 92, 70, 255}, kPillOffFill{24, 58, 104, 255};
constexpr start_rgba kPillOnText{174, 255, 205, 255}, kPillOffText{226, 238, 255, 255};

// The frame of every button and card: an outer shape and an inner one
// 1.5 units inside it.
constexpr float kBorder = 1.5f;
// The inner shape is painted over the outer one, leaving a visible rim. Its radius shrinks by the
// same 1.5 units, so both curves share their corner centres and the rim stays equally wide round
// the corners.
void framed(start_canvas& c, float x, float y, float w, float h, float r, start_rgba outer,
            start_rgba inner) {
  draw_round_rect(c, x, y, w, h, r, outer);
  draw_round_rect(c, x + kBorder, y + kBorder, w - 2 * kBorder, h - 2 * kBorder, r - kBorder, inner);
}

// Measures without letter spacing and therefore draws with none; a spaced text would run past
// `right`.
void text_right(start_canvas& c, const char* text, float right, float y, bool bold, float size,
                start_rgba colour) {
  draw_text(c, text, right - text_width(text, bold, size), y, bold, size, colour, 0);
}

constexpr bool kBold = true, kRegular = false;

// ---- the scene behind the panels ----

void draw_sky(start_canvas& c) {
  // 160 strips of 10 units cover the 1600 unit width exactly; a change to one number needs the
  // other changed too.
  constexpr int kStrips = 160;
  for (int i = 0; i < kStrips; ++i) {
    // Dividing by 159 lets t reach 1 on the last strip, so the colour runs from (18, 82, 168) at
    // the left to (5, 48, 104) at the right.
    const float t = float(i) / float(kStrips - 1);
    const start_rgba colour{uint8_t(18 - 13 * t), uint8_t(82 - 34 * t), uint8_t(168 - 64 * t), 255};
    c.fill_rect({10.0f * float(i), 0, 10, float(kStartCanvasHeight)}, colour);
  }
  constexpr int kBands = 45;
  // Darkens the lower half towards the bottom, from y 450 to 900. Alpha grows by 4 a band and is
  // capped at 170 from band 43 on (4 * 43 = 172). This relies on blending being on.
  for (int i = 0; i < kBands; ++i)
    c.fill_rect({0, 450.0f + 10.0f * float(i), float(kStartCanvasWidth), 10},
                {2, 10, 34, uint8_t(std::min(4 * i, 170))});
}

// Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
constexpr uint32_t lcg_next(uint32_t s) { return s * 1664525u + 1013904223u; }

void draw_stars(start_canvas& c) {
  constexpr int kStars = 150;
  // A fixed seed gives the same star field at every redraw; a varying one would make the stars
  // jump whenever the menu changes.
  uint32_t seed = 0x4D4C4C21u;
  for (int j = 0; j < kStars; ++j) {
    const uint32_t first = lcg_next(seed), second = lcg_next(first);
    // The lowest bits of a generator with a power-of-two modulus repeat quickly, so the low 8 are
    // dropped before the range is taken.
    const float x = float((first >> 8) % 1600), y = float((second >> 8) % 760);
    // Each star uses up two generator steps, one for x and one for y, and the next star carries on
    // from the second.
    seed = second;
    const float radius = j % 11 == 0 ? 2.4f : 1.3f;
    // Gives 90 to 239, so the sum fits a byte. Star 5, for example: 185 % 150 + 90 = 125.
    const uint8_t alpha = uint8_t((uint32_t(37 * j) % 65536) % 150 + 90);
    draw_disc(c, x, y, radius, {235, 244, 255, alpha});
  }
}

// The four blocks all end at y 834, a little below the hint bar's top at 828, so the bar drawn
// later hides their lowest edge. The amber bars are plain rectangles and ignore the radius field.
void draw_skyline(start_canvas& c) {
  struct block {
    float x, y, w, h, r;
    uint8_t alpha;
  };
  const block blocks[] = {{38, 742, 92, 92, 18, 235},
                          {150, 766, 118, 68, 20, 220},
                          {1328, 748, 104, 86, 18, 225},
                          {1470, 730, 112, 104, 20, 235}};
  for (const block& b : blocks) draw_round_rect(c, b.x, b.y, b.w, b.h, b.r, {4, 17, 42, b.alpha});
  const block bars[] = {{58, 776, 52, 13, 0, 220}, {1352, 748, 56, 10, 0, 210}, {1496, 788, 62, 13, 0, 220}};
  for (const block& b : bars) c.fill_rect({b.x, b.y, b.w, b.h}, {255, 196, 64, b.alpha});
}

// ---- the left side ----

void draw_disc_badge(start_canvas& c, bool ready, bool busy) {
  framed(c, 1280, 30, 268, 50, 25, kFrameBlue, kPanelNavy);
  draw_disc(c, 1312, 55, 8, ready ? start_rgba{104, 230, 151, 255} : start_rgba{255, 112, 96, 255});
  // Being busy overrides the ready state in the words, while the dot's colour follows `ready`
  // alone.
  draw_text(c, busy ? "DISC PREPARING" : ready ? "DISC READY" : "DISC MISSING", 1334, 63, kBold, 21,
            kWhite, 0);
}

// The title names the platform the program runs on.
void draw_title(start_canvas& c) {
  char heading[64], begins[64], play[64];
  snprintf(heading, sizeof heading, "%s RECOMPILATION", start_screen_platform());
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char* p = heading; *p; ++p) *p = char(toupper(static_cast<unsigned char>(*p)));
  snprintf(begins, sizeof begins, "Your dig begins on %s.", start_screen_platform());
  snprintf(play, sizeof play, "and play on %s.", start_screen_platform());
  draw_text(c, heading, 76, 154, kBold, 20, kAmber, 1.6f);
  draw_text(c, "BOLTO", 72, 232, kBold, 82, kWhite, 0);
  draw_text(c, "SKYRIFT RECOMP", 72, 318, kBold, 60, kWhite, 0);
  c.fill_rect({76, 338, 150, 7}, kAmber);
  draw_text(c, begins, 76, 392, kRegular, 31, kWhite, 0);
  draw_text(c, "Bring your own copy of the game", 76, 436, kRegular, 25, kPaleText, 0);
  draw_text(c, play, 76, 470, kRegular, 25, kPaleText, 0);
}

// `note`, when given, says what is being done with the disc in place of
// its state.
void draw_disc_card(start_canvas& c, bool ready, const char* note, bool button_highlighted) {
  framed(c, 72, 532, 612, 222, 28, kFrameBlue, kPanelNavy);
  draw_text(c, "GAME DISC", 108, 582, kBold, 19, kAmber, 1.2f);
  draw_text(c, "Bolto Skyrift (USA)", 108, 628, kBold, 32, kWhite, 0);
  char line[128];
  // The three escaped bytes are the bullet, which the font decoder turns into a single glyph. The
  // space after them also ends the last hex escape, which would otherwise swallow any hex digits
  // that followed.
  snprintf(line, sizeof line, "BIN/CUE \xE2\x80\xA2 %s",
           note ? note : ready ? "Ready to play" : "Select your files");
  draw_text(c, line, 108, 664, kRegular, 22, kPaleText, 0);
  draw_pill(c, 638, 584, note ? "WAIT" : ready ? "READY" : "MISSING", false, ready);

  const bool hi = button_highlighted;
  framed(c, 108, 682, 228, 48, 24, hi ? start_rgba{255, 226, 140, 255} : kAmber,
         hi ? kAmber : kDarkNavy);
  const char* label = "Select disc files";
  // 222 is the button's middle, 108 + 228 / 2; taking off half the text width centres the label.
  draw_text(c, label, 222 - text_width(label, kBold, 21) / 2, 714, kBold, 21,
            hi ? start_rgba{20, 34, 64, 255} : kWhite, 0);
}

// ---- the right panel ----

void section_label(start_canvas& c, const char* text, float y) {
  draw_text(c, text, 812, y, kBold, 20, kAmber, 1.4f);
}

// Selections 0 and 1 are the two cards, 2 is the disc button on the left side, and 3 onwards are
// the visible settings rows.
void draw_main_page(start_canvas& c, const start_screen_snapshot& s) {
  framed(c, 760, 112, 768, 680, 34, kFrameBlue, kPanelNavy);
  section_label(c, "PLAY", 166);
  draw_choice_card(c, 188, "Vanilla", "Original game", s.selection == 0);
  draw_choice_card(c, 282, "Mods", "Modded run", s.selection == 1);
  section_label(c, "SETTINGS", 412);
  const struct {
    const char* label;
    const char* value;
  } rows[] = {{"Touch overlay", s.touch_overlay},
              {"FPS counter", s.fps},
              {"Display", s.display},
              {"Smooth graphics", s.smooth},
              {"Dual screen", s.dual_screen}};
  int k = 0;
  for (const auto& row : rows) {
    // A hidden row does not advance k, so the rows below close up and selection numbers count
    // visible rows only. With just FPS, Display and Smooth set, they get selections 3, 4 and 5, at
    // baselines 462, 514 and 566.
    if (!row.value) continue;
    const float baseline = 462.0f + 52.0f * float(k);
    const bool selected = s.selection == 3 + k;
    if (selected) draw_round_rect(c, 800, baseline - 34, 688, 50, 16, selection_blue(150));
    draw_text(c, row.label, 848, baseline, kRegular, 26, kWhite, 0);
    draw_pill(c, 1476, baseline - 9, row.value, selected, false);
    c.fill_rect({812, baseline + 16, 664, 1.5f}, {92, 132, 184, 150});
    ++k;
  }
}

// Selection 0 is the start button, 1 to n are the mods and n + 1 is Back.
void draw_mods_page(start_canvas& c, const start_screen_snapshot& s) {
  framed(c, 760, 96, 768, 700, 34, kFrameBlue, kPanelNavy);
  section_label(c, "MODS", 150);
  text_right(c, "Separate saves", 1476, 150, kRegular, 21, kPaleText);

  const bool start_selected = s.selection == 0;
  framed(c, 812, 168, 664, 58, 20, start_selected ? kAmber : kFrameBlue,
         start_selected ? selection_blue(255) : kDarkNavy);
  draw_text(c, "Start modded run", 848, 206, kBold, 28, kWhite, 0);
  text_right(c, "Cross", 1440, 205, kRegular, 21, kPaleText);

  // Keeps the loop inside the snapshot's fixed array whatever count was given.
  const int n = std::clamp(s.mod_count, 0, kStartModRowsMax);
  // Row pitch: 39 units for up to 12 mods, then squeezed to fit 468 units, so 16 mods get 29.25
  // each. The list thus ends by y 708, above the Back button at 720. The test for n < 1 avoids a
  // division by zero.
  const float m = n < 1 ? 39.0f : std::min(39.0f, 468.0f / float(n));
  for (int k = 0; k < n; ++k) {
    const start_screen_mod_row& row = s.mods[k];
    const float top = 240.0f + float(k) * m;
    const bool selected = s.selection == k + 1;
    if (selected) draw_round_rect(c, 800, top, 688, m - 3, 14, selection_blue(170));
    draw_text(c, row.title, 848, top + m - 12, kRegular, 22, kWhite, 0);
    draw_pill(c, 1476, top + m / 2 - 2, row.value, selected, row.enabled != 0);
  }

  const bool back_selected = s.selection == n + 1;
  framed(c, 812, 720, 664, 52, 20, back_selected ? kAmber : kFrameBlue,
         back_selected ? selection_blue(255) : kDarkNavy);
  draw_text(c, "Back", 848, 755, kBold, 25, kWhite, 0);
  text_right(c, "Triangle", 1440, 754, kRegular, 21, kPaleText);
}

void draw_hint_bar(start_canvas& c, bool mods_page) {
  c.fill_rect({0, 828, float(kStartCanvasWidth), 72}, kBackground);
  c.fill_rect({0, 828, float(kStartCanvasWidth), 2}, kAmber);
  constexpr float kBaseline = 874, kSize = 21;
  auto key = [&](const char* text, float x) { draw_text(c, text, x, kBaseline, kBold, kSize, kWhite, 0); };
  auto word = [&](const char* text, float x) {
    draw_text(c, text, x, kBaseline, kRegular, kSize, kPaleText, 0);
  };
  key("D-pad", 72);
  word("Navigate", 150);
  key("Cross", 330);
  word(mods_page ? "Change" : "Select", 410);
  key("Left / Right", 560);
  word(mods_page ? "Change mod" : "Change setting", 710);
  if (mods_page) text_right(c, "Triangle  Back", 1528, kBaseline, kRegular, kSize, kPaleText);
}

const font_glyph* font_of(bool bold) { return bold ? kFontBold : kFontRegular; }

}  // namespace

const char* start_screen_platform() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(__linux__)
  return "Linux";
#elif defined(__FreeBSD__)
  return "FreeBSD";
#else
  return "this computer";
#endif
}

// Only the pointers to the texts are copied, so the strings must outlive the time the snapshot is
// shown.
void start_screen_show(const start_screen_snapshot* snapshot) {
  if (!snapshot) return;
  memcpy(&g_snapshot, snapshot, sizeof g_snapshot);
  // Set after the copy, because the copy overwrites it with the caller's value, which the menu
  // leaves at 0.
  g_snapshot.shown = 1;
}

void start_screen_hide() { memset(&g_snapshot, 0, sizeof g_snapshot); }
int start_screen_shown() { return g_snapshot.shown; }
// Refers to the one stored snapshot, so its contents change under the caller at the next show or
// hide.
const start_screen_snapshot& start_screen_current() { return g_snapshot; }

// Two crossing rectangles leave a square of side r open at each corner, and a disc fills each. A
// 100 x 34 shape with radius 17 becomes a 66 wide middle with round ends.
void draw_round_rect(start_canvas& c, float x, float y, float w, float h, float radius,
                     start_rgba colour) {
  const float r = std::max(0.0f, std::min({radius, h / 2, w / 2}));
  c.fill_rect({x + r, y, w - 2 * r, h}, colour);
  c.fill_rect({x, y + r, w, h - 2 * r}, colour);
  draw_disc(c, x + r, y + r, r, colour);
  draw_disc(c, x + w - r, y + r, r, colour);
  draw_disc(c, x + r, y + h - r, r, colour);
  draw_disc(c, x + w - r, y + h - r, r, colour);
}

void draw_disc(start_canvas& c, float cx, float cy, float radius, start_rgba colour) {
  // Written as a negation so that a NaN radius is turned away too.
  if (!(radius >= 0)) return;
  const int rows = int(std::floor(radius));
  for (int k = -rows; k <= rows; ++k) {
    // Half the chord at k rows from the centre. As rows is the radius rounded down, k * k never
    // exceeds the squared radius and the root stays real. Radius 2.4 gives five rows, the
    // outermost about 2.65 wide.
    const float s = std::sqrt(radius * radius - float(k * k));
    c.fill_rect({cx - s, cy + float(k), 2 * s, 1}, colour);
  }
}

// Must not be called at the end of a text: it would step over the terminator, so callers test
// *text first.
int start_font_glyph_index(const char** text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(*text);
  // The comparison stops at the first mismatch, so a text ending in the middle of the sequence is
  // not read past its terminator.
  if (p[0] == 0xE2 && p[1] == 0x80 && p[2] == 0xA2) {
    *text += 3;
    return kFontBulletGlyph;
  }
  *text += 1;
  // 'A' (65) gives index 33. Any other byte falls through to glyph 0, the space, so a different
  // multi-byte character takes up one space per byte.
  if (p[0] >= kFontFirstChar && p[0] <= kFontLastChar) return p[0] - kFontFirstChar;
  return 0;
}

void draw_text(start_canvas& c, const char* text, float x, float y, bool bold, float size,
               start_rgba colour, float letter_spacing) {
  if (!text) return;
  if (!c.atlas_ready()) return;
  const font_glyph* font = font_of(bold);
  const float scale = size / float(kFontPixelSize);
  float pen = x;
  while (*text) {
    const font_glyph& g = font[start_font_glyph_index(&text)];
    // Glyphs without an area, such as a blank, copy nothing but still move the pen.
    if (g.w != 0 && g.h != 0) {
      c.atlas_copy({g.x, g.y, g.w, g.h},
                   {pen + float(g.x_offset) * scale, y + float(g.y_offset) * scale,
                    float(g.w) * scale, float(g.h) * scale},
                   colour);
    }
    pen += float(g.advance) * scale + letter_spacing;
  }
}

float text_width(const char* text, bool bold, float size) {
  if (!text) return 0;
  const font_glyph* font = font_of(bold);
  float width = 0;
  while (*text) width += float(font[start_font_glyph_index(&text)].advance) * size / float(kFontPixelSize);
  return width;
}

void draw_pill(start_canvas& c, float right_x, float centre_y, const char* label, bool selected,
               bool on) {
  // The padding equals the pill's height, leaving 17 units on each side of the text, which is the
  // radius of the round ends. Without a label the pill shrinks to a circle.
  const float w = (label ? text_width(label, kBold, kPillLabelSize) : 0) + kPillPadding;
  const float h = kPillHeight;
  // `selected` changes only the rim, and `on` only the fill and text colour, so the two states can
  // be shown together.
  draw_round_rect(c, right_x - w, centre_y - h / 2, w, h, h / 2, selected ? kAmber : kFrameBlue);
  draw_round_rect(c, right_x - w + kPillBorder, centre_y - h / 2 + kPillBorder, w - 2 * kPillBorder,
                  h - 2 * kPillBorder, h / 2 - kPillBorder, on ? kPillOnFill : kPillOffFill);
  if (label)
    draw_text(c, label, right_x - w / 2 - text_width(label, kBold, kPillLabelSize) / 2, centre_y + 7,
              kBold, kPillLabelSize, on ? kPillOnText : kPillOffText, 0);
}

void draw_choice_card(start_canvas& c, float y, const char* title, const char* description,
                      bool selected) {
  framed(c, 812, y, 664, 76, 22, selected ? kAmber : kFrameBlue,
         selected ? selection_blue(255) : kDarkNavy);
  draw_text(c, title, 848, y + 50, kBold, 34, kWhite, 0);
  text_right(c, description, 1440, y + 48, kRegular, 23, kPaleText);
}

void start_screen_draw_on(start_canvas& c, const start_screen_snapshot& s) {
  c.begin(kStartCanvasWidth, kStartCanvasHeight, kBackground);
  // Must come before the sky, whose dark bands, like the stars and row highlights, are
  // translucent.
  c.set_blend(true);
  draw_sky(c);
  draw_stars(c);
  draw_skyline(c);
  draw_text(c, "v27", 54, 58, kBold, 22, kAmber, 0);
  draw_disc_badge(c, s.disc_ready != 0, s.disc_note != nullptr);
  draw_title(c);
  // The page is tested as well, because on the mods page selection 2 means the second mod.
  draw_disc_card(c, s.disc_ready != 0, s.disc_note, s.page == 0 && s.selection == 2);
  if (s.page == 1)
    draw_mods_page(c, s);
  else
    draw_main_page(c, s);
  draw_hint_bar(c, s.page == 1);
  c.set_blend(false);
}
