// Window styles: a bevelled frame that grows out of the text area's centre
// line (or is set up in one step), a full-screen fade to dark, their
// drawing, and the set-up of the frame's six primitives.
//
// The open/close routines run once a frame from the style commands while
// the style opens (state 1) and from the close commands while it closes
// (state 2); the draw routines run after the window's text every frame
// while the window is styled.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kStateNew = 0;
constexpr uint32_t kStateOpening = 1;
constexpr uint32_t kStateOpen = 2;

constexpr uint32_t kFrameStep = 8;  // pixels per frame of the animated frame
constexpr int32_t kCell = 12;
constexpr uint32_t kFadeStep = 8;
constexpr uint32_t kFadeFull = 128;

// Flags an opening sets (yield, no_skip, styled), what its end clears
// (yield, no_skip, style_open) before setting yield and style_open again.
constexpr uint32_t kMwOpening = kMwYield | kMwNoSkip | kMwStyled;
constexpr uint32_t kMwOpenEndClear = kMwYield | kMwNoSkip | kMwStyleOpen;
constexpr uint32_t kMwOpenEndSet = kMwYield | kMwStyleOpen;
constexpr uint32_t kMwStyleBits = kMwStyled | kMwStyleOpen;

// Colour sets of the frames: the style's set, two fill colours per set,
// and the sixteen grey levels of the edges (top, bottom, left, right).
constexpr uint32_t kStyleColourSet = 0x8008AF18;
constexpr uint32_t kColourSets = 0x80097F6C;
constexpr uint32_t kColourSetBytes = 6;
constexpr uint32_t kEdgeGreys = 0x80097F78;

// Primitives: POLY_F4 (24 bytes, flat quad), POLY_G4 (36 bytes, shaded
// quad), DR_MODE (12 bytes, by the graphics library).
constexpr uint32_t kPolyF4Bytes = 24;
constexpr uint32_t kPolyF4Words = 5;
constexpr uint32_t kPolyF4Code = 0x28;
constexpr uint32_t kPolyG4Bytes = 36;
constexpr uint32_t kPolyG4Words = 8;
constexpr uint32_t kPolyG4Code = 0x38;
constexpr uint32_t kSemiTrans = 0x02;
constexpr uint32_t kPrimCodeByte = 7;
constexpr uint32_t kPrimColour = 4;
constexpr uint32_t kPolyF4Vertex = 8;  // + 4 i
constexpr uint32_t kPolyG4Vertex = 8;  // + 8 i, its colour at + 8 i - 4
constexpr uint32_t kModePrimBytes = 12;
constexpr uint32_t kFontPageX = 960;
constexpr uint32_t kFontPageY = 256;
constexpr uint32_t kBlendHalf = 0;      // half screen plus half colour
constexpr uint32_t kBlendSubtract = 2;  // screen minus colour

constexpr uint32_t kEdgeTop = 0;
constexpr uint32_t kEdgeBottom = 1;
constexpr uint32_t kEdgeLeft = 2;
constexpr uint32_t kEdgeRight = 3;

void flags_or(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) | bits); }

void mask_new_page(module_instance* m) {
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) | kMaskNewPage);
}

void set_corner(guest_rec w, uint32_t i, int32_t x, int32_t y) {
  w.set(corner_x(i), uint32_t(x));
  w.set(corner_y(i), uint32_t(y));
}

// Moves the top corners (0, 1) by dy_top and the bottom ones (2, 3) by
// dy_bottom.
void move_edges(guest_rec w, int32_t dy_top, int32_t dy_bottom) {
  for (uint32_t i = 0; i < 4; ++i)
    w.set(corner_y(i), uint32_t(w.get(corner_y(i)) + (i < 2 ? dy_top : dy_bottom)));
}

uint32_t margin_operand(guest_rec w) { return moji_u8(w.m, w.get(kMwReadPtr), 2); }

void advance_style_command(guest_rec w) { w.set(kMwReadPtr, w.get(kMwReadPtr) + 3); }

// The end of an opening: style_open, yield, and no_skip back as it was.
void open_done(guest_rec w) {
  w.set(kMwStyleState, kStateOpen);
  advance_style_command(w);
  w.set(kMwFlags, (w.get(kMwFlags) & ~kMwOpenEndClear) | w.get(kMwStyleKeep) | kMwOpenEndSet);
}

void vertex(module_instance* m, uint32_t at, int32_t x, int32_t y) {
  store_u16(m, at, uint32_t(x));
  store_u16(m, at + 2, uint32_t(y));
}

uint32_t window_entry(guest_rec w) { return ot_entry(w.m, w.get(kMwOtSlot)); }

// A draw-mode primitive for the font page with the given blend, linked.
void link_mode(guest_rec w, uint32_t blend) {
  module_instance* m = w.m;
  uint32_t mode = prim_take(m, kModePrimBytes);
  SetDrawMode(m, mode, 0, 0, GetTPage(m, 0, blend, kFontPageX, kFontPageY), 0);
  ot_link(m, window_entry(w), mode);
}

// A flat semi-transparent quad's tag length, code and colour.
void flat_quad(module_instance* m, uint32_t prim, uint32_t rgb_at) {
  prim_set_len(m, prim, kPolyF4Words);
  store_u8(m, prim + kPrimCodeByte, kPolyF4Code | kSemiTrans);
  for (uint32_t c = 0; c < 3; ++c) store_u8(m, prim + kPrimColour + c, load_u8(m, rgb_at + c));
}

}  // namespace

// Open/close routine of the animated frame: grows the frame out of the text
// area's centre line by 8 pixels a frame, then moves read_ptr past the
// style command; in state 2 shrinks it again until it is gone.
uint32_t Moji_style_frame_open(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  int32_t s = int32_t(r.get(kMwStyleStep));
  switch (r.get(kMwStyleState)) {
    case kStateNew: {
      r.set(kMwStyleStep, kFrameStep);
      r.set(kMwStyleKeep, r.get(kMwFlags) & kMwNoSkip);
      flags_or(r, kMwOpening);
      int32_t margin = int32_t(margin_operand(r));
      r.set(kMwMarginX, uint32_t(margin));
      r.set(kMwMarginY, uint32_t(margin));
      r.set(kMwStyleState, kStateOpening);
      int32_t right = margin + kCell * int32_t(r.get(kMwCols));
      int32_t middle = (kCell / 2) * int32_t(r.get(kMwRows));
      set_corner(r, 0, -margin, middle);
      set_corner(r, 1, right, middle);
      set_corner(r, 2, -margin, middle);
      set_corner(r, 3, right, middle);
      break;
    }
    case kStateOpening: {
      flags_or(r, kMwYield);
      move_edges(r, -s, s);
      int32_t mx = r.get(kMwMarginX), my = r.get(kMwMarginY);
      if (r.get(corner_y(0)) > -my) break;
      mask_new_page(m);
      set_corner(r, 0, -mx, -my);
      r.set(corner_y(1), uint32_t(-my));
      r.set(corner_x(2), uint32_t(-mx));
      int32_t right = mx + kCell * int32_t(r.get(kMwCols));
      int32_t bottom = my + kCell * int32_t(r.get(kMwRows));
      r.set(corner_x(1), uint32_t(right));
      r.set(corner_x(3), uint32_t(right));
      r.set(corner_y(2), uint32_t(bottom));
      r.set(corner_y(3), uint32_t(bottom));
      open_done(r);
      break;
    }
    case kStateOpen:
      flags_or(r, kMwYield);
      move_edges(r, s, -s);
      if (r.get(corner_y(2)) < r.get(corner_y(0)))
        r.set(kMwFlags, r.get(kMwFlags) & ~kMwStyleBits);
      break;
    default:
      break;
  }
  return 0;
}

// Open/close routine of the frame shown and removed in one step.
uint32_t Moji_style_frame_set(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  switch (r.get(kMwStyleState)) {
    case kStateNew: {
      r.set(kMwStyleState, kStateOpen);
      flags_or(r, kMwStyleBits);
      int32_t margin = int32_t(margin_operand(r));
      r.set(kMwMarginY, uint32_t(margin));
      r.set(kMwMarginX, uint32_t(margin));
      mask_new_page(m);
      advance_style_command(r);
      int32_t right = margin + kCell * int32_t(r.get(kMwCols));
      int32_t bottom = margin + kCell * int32_t(r.get(kMwRows));
      set_corner(r, 0, -margin, -margin);
      set_corner(r, 1, right, -margin);
      set_corner(r, 2, -margin, bottom);
      set_corner(r, 3, right, bottom);
      break;
    }
    case kStateOpen:
      r.set(kMwFlags, (r.get(kMwFlags) & ~(kMwStyleBits | kMwYield)) | kMwYield);
      break;
    default:
      break;
  }
  return 0;
}

// Open/close routine of the fade: darkens the whole screen in 16 steps,
// then moves read_ptr past the style command; in state 2 brightens it back.
uint32_t Moji_style_fade_open(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  switch (r.get(kMwStyleState)) {
    case kStateNew:
      for (uint32_t c = 0; c < 3; ++c) r.set(kMwFadeRgb.nth(c, 1), 0);
      set_corner(r, 0, 0, 0);
      set_corner(r, 1, kScreenW, 0);
      set_corner(r, 2, 0, kScreenH);
      set_corner(r, 3, kScreenW, kScreenH);
      r.set(kMwStyleState, kStateOpening);
      r.set(kMwStyleKeep, r.get(kMwFlags) & kMwNoSkip);
      flags_or(r, kMwOpening);
      break;
    case kStateOpening:
      flags_or(r, kMwYield);
      for (uint32_t c = 0; c < 3; ++c)
        r.set(kMwFadeRgb.nth(c, 1), r.get(kMwFadeRgb.nth(c, 1)) + kFadeStep);
      if (r.get(kMwFadeRgb) == kFadeFull) open_done(r);
      break;
    case kStateOpen:
      flags_or(r, kMwYield);
      for (uint32_t c = 0; c < 3; ++c)
        r.set(kMwFadeRgb.nth(c, 1), r.get(kMwFadeRgb.nth(c, 1)) - kFadeStep);
      if (r.get(kMwFadeRgb) == 0) r.set(kMwFlags, r.get(kMwFlags) & ~kMwStyleBits);
      break;
    default:
      break;
  }
  return 0;
}

// Takes the frame's two fill quads and four edge quads from the frame's
// primitive memory and colours them from colour set `set`.
uint32_t Moji_style_frame_prims(module_instance* m, uint32_t w, uint32_t set) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t fills = prim_take(m, 2 * kPolyF4Bytes);
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t prim = fills + k * kPolyF4Bytes;
    r.set(kMwFillPrim.nth(k, 4), prim);
    flat_quad(m, prim, kColourSets + kColourSetBytes * set + 3 * k);
  }
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t prim = prim_take(m, kPolyG4Bytes);
    r.set(kMwEdgePrim.nth(k, 4), prim);
    prim_set_len(m, prim, kPolyG4Words);
    store_u8(m, prim + kPrimCodeByte, kPolyG4Code);
    for (uint32_t j = 0; j < 4; ++j) {
      uint32_t grey = load_u8(m, kEdgeGreys + 4 * k + j);
      for (uint32_t c = 0; c < 3; ++c) store_u8(m, prim + kPrimColour + 8 * j + c, grey);
    }
  }
  return 0;
}

// Draws the bevelled frame: four one-pixel edges around the corners'
// rectangle and two fills, one subtracting its colour from the screen and
// one blending it in.
uint32_t Moji_style_frame_draw(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  int32_t right = kCell * int32_t(r.get(kMwCols)) + r.get(kMwMarginX);
  r.set(corner_x(1), uint32_t(right));
  r.set(corner_x(3), uint32_t(right));
  Moji_style_frame_prims(m, w, load_u8(m, kStyleColourSet + r.get(kMwStyle)));

  int32_t X = r.get(kMwX), Y = r.get(kMwY);
  int32_t x[4], y[4];
  for (uint32_t i = 0; i < 4; ++i) {
    x[i] = X + r.get(corner_x(i));
    y[i] = Y + r.get(corner_y(i));
  }
  struct point {
    int32_t x, y;
  };
  const point edges[4][4] = {
      {{x[0] - 1, y[0] - 1}, {x[1] + 1, y[1] - 1}, {x[0], y[0]}, {x[1], y[1]}},
      {{x[2], y[2]}, {x[3], y[3]}, {x[2] - 1, y[2] + 1}, {x[3] + 1, y[3] + 1}},
      {{x[0] - 1, y[0] - 1}, {x[0], y[0]}, {x[2] - 1, y[2] + 1}, {x[2], y[2]}},
      {{x[1], y[1]}, {x[1] + 1, y[1] - 1}, {x[3], y[3]}, {x[3] + 1, y[3] + 1}},
  };
  uint32_t entry = window_entry(r);
  const uint32_t link_order[] = {kEdgeTop, kEdgeBottom, kEdgeLeft, kEdgeRight};
  for (uint32_t k : link_order) {
    uint32_t prim = r.get(kMwEdgePrim.nth(k, 4));
    for (uint32_t j = 0; j < 4; ++j)
      vertex(m, prim + kPolyG4Vertex + 8 * j, edges[k][j].x, edges[k][j].y);
    ot_link(m, entry, prim);
  }
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t prim = r.get(kMwFillPrim.nth(k, 4));
    for (uint32_t i = 0; i < 4; ++i) vertex(m, prim + kPolyF4Vertex + 4 * i, x[i], y[i]);
    ot_link(m, entry, prim);
    link_mode(r, k == 0 ? kBlendHalf : kBlendSubtract);
  }
  return 0;
}

// Draws the bevelled frame in the colours of style 0 on the save screen,
// else of style 4; leaves style 7.
uint32_t Moji_style_frame_draw_alt(module_instance* m, uint32_t w) {
  constexpr uint32_t kCardMenuScreen = 0x80098912;  // 1 on the save screen
  constexpr uint32_t kStyleSave = 0;
  constexpr uint32_t kStyleOther = 4;
  constexpr uint32_t kStyleAfter = 7;
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwStyle, load_u16(m, kCardMenuScreen) == 1 ? kStyleSave : kStyleOther);
  Moji_style_frame_draw(m, w);
  r.set(kMwStyle, kStyleAfter);
  return 0;
}

// Draws the fade: a quad over the screen that subtracts the fade colour.
uint32_t Moji_style_fade_draw(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t prim = prim_take(m, kPolyF4Bytes);
  r.set(kMwFillPrim, prim);
  flat_quad(m, prim, r.at(kMwFadeRgb));
  link_mode(r, kBlendHalf);
  for (uint32_t i = 0; i < 4; ++i)
    vertex(m, prim + kPolyF4Vertex + 4 * i, r.get(corner_x(i)), r.get(corner_y(i)));
  ot_link(m, window_entry(r), prim);
  link_mode(r, kBlendSubtract);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_style,
    PORT_FN(0x8005A874, Moji_style_frame_open),
    PORT_FN(0x8005AB78, Moji_style_frame_set),
    PORT_FN(0x8005ACA8, Moji_style_frame_draw),
    PORT_FN(0x8005B454, Moji_style_fade_open),
    PORT_FN(0x8005B5D8, Moji_style_fade_draw),
    PORT_FN(0x8005B85C, Moji_style_frame_set),
    PORT_FN(0x8005B98C, Moji_style_frame_open),
    PORT_FN(0x8005BC90, Moji_style_frame_draw_alt),
    PORT_FN(0x8005BCE4, Moji_style_frame_prims))
