// Transition effects of fade mode 2: the step runner, the freeze and the
// restore of the display, the spinning zoom, the growing disc, the closing
// iris and bands, the slow darkening, the zoom grid; and the two overlays
// of the game-over screens (closing bars and a centred picture).
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Step sequences by kind and the step routines (executable data).
constexpr uint32_t kWipeSteps = 0x800821E0;
constexpr uint32_t kWipeStepsPerKind = 4;
constexpr uint32_t kWipeRoutines = 0x800821BC;

// Phases.
constexpr uint32_t kPhaseStart = 0;
constexpr uint32_t kPhaseRun = 1;
constexpr uint32_t kPhaseClose = 2;

// The zoom grid: 18 points, 10 quads of four point numbers, and the colour
// and page words of each zoom variant (executable data).
constexpr uint32_t kGridPoints = 0x8008214C;
constexpr uint32_t kGridPointCount = 18;
constexpr uint32_t kGridQuadCorners = 0x80082194;
constexpr uint32_t kZoomColourEvery4 = 0x80097A60;
constexpr uint32_t kZoomColourOther = 0x80097A64;
constexpr uint32_t kZoomVariantBytes = 8;
constexpr uint32_t kZoomPageBits = 0x80097A78;
constexpr uint32_t kZoomPageVariantBytes = 4;
constexpr uint32_t kGridOut = 0x80099190;

// The zoom quads: 10 per display buffer.
constexpr uint32_t kZoomQuads = 0x80098E70;
constexpr uint32_t kZoomQuadBytes = 40;
constexpr uint32_t kZoomQuadsPerSet = 10;
constexpr uint32_t kZoomQuadCount = 20;
constexpr uint32_t kZoomColumns = 5;
constexpr uint32_t kZoomTag = 0x09000000;
constexpr port::field<uint32_t> kFt4ColourCode{4};
constexpr port::field<uint16_t> kFt4Clut{14};
constexpr port::field<uint16_t> kFt4Page{22};
constexpr uint32_t kFt4PageKeep = 0x7F;
constexpr uint32_t kCornerXy = 8;
constexpr uint32_t kCornerUv = 12;
constexpr uint32_t kCornerBytes = 8;
constexpr int32_t kZoomTurnStep = 32;
constexpr int32_t kZoomScaleStep = 200;
constexpr int32_t kZoomScaleBase = 256;
constexpr uint32_t kZoomNoTurnVariant = 1;
constexpr uint32_t kZoomClutY = 496;
constexpr uint32_t kEffectLastFrame = 63;

// Gouraud quads: 32 per display buffer; the cos/sin table of 32 angles.
constexpr uint32_t kRingQuads = 0x800991D8;
constexpr uint32_t kRingQuadBytes = 36;
constexpr uint32_t kRingQuadsPerSet = 32;
constexpr uint32_t kRingSetBytes = kRingQuadBytes * kRingQuadsPerSet;
constexpr uint32_t kRingTag = 0x08000000;
constexpr uint32_t kCodeG4Semi = 0x3A;
constexpr uint32_t kRingAngles = 0x80099AD8;
constexpr uint32_t kRingAngleStep = 128;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x303030;
constexpr int32_t kCentreX = 160;
constexpr int32_t kCentreY = 120;
constexpr int32_t kRadiusStep = 4;
constexpr uint32_t kIrisStart = 60;
constexpr uint32_t kIrisCloseFrames = 5;
constexpr int32_t kIrisOuterHalf = 105;   // radius 210, computed at half scale
constexpr int32_t kIrisCloseStep = 16;

// Draw modes of the effects: subtractive blending, one per buffer.
constexpr uint32_t kWipeDrawModes = 0x80098160;
constexpr uint32_t kWipeDrawModeBytes = 12;
constexpr uint32_t kWipeTpageSubtract = 320;

// Bands and the darkening rectangle.
constexpr uint32_t kBandsStart = 60;
constexpr int32_t kBandsFull = 180;
constexpr int32_t kBandsStep = 3;
constexpr uint32_t kDarkRects = 0x80098178;
constexpr uint32_t kDarkRectBytes = 16;
constexpr uint32_t kDarkRectTag = 0x03000000;
constexpr uint32_t kDarkRectColourCode = 0x62080808;
constexpr uint32_t kDarkenFrames = 63;

constexpr int32_t kEffectOtEntry = 2;
constexpr int32_t kBarsOtEntry = 1;
constexpr int32_t kScreenRight = 320;
constexpr int32_t kScreenBottom = 240;
constexpr int32_t kLowerHalfY = 256;

// The overlays of the game-over screens.
constexpr uint32_t kBarsHalfHeight = 0x800C1B18;  // Game_status +0x08
constexpr uint32_t kSlotBytes = 40;
constexpr uint32_t kFlatQuadWords = 5;
constexpr uint32_t kFlatQuadBlack = 0x28000000;
constexpr uint32_t kFt4Words = 9;
constexpr uint32_t kFt4Neutral = 0x2C808080;

void set_xy(module_instance* m, uint32_t a, int32_t x, int32_t y) {
  store_u16(m, a, uint32_t(x));
  store_u16(m, a + 2, uint32_t(y));
}

void add(module_instance* m, int32_t entry, uint32_t p) { AddPrim(m, ot_entry(m, entry), p); }

// The five writes that end an effect: the black fade rectangle covers the
// screen from now on and the sequence moves to its next step.
void effect_end(module_instance* m) {
  guest_rec s = fade_state(m);
  s.set(kFadeTileOn, 1);
  s.set(kFadeMode, 0);
  s.set(kFadePhase, 0);
  s.set(kFadeLevel, kFadeLevelFull);
  s.set(kFadeStep, s.get(kFadeStep) + 1);
}

// Display set-ups of both records: frozen (both show and draw at y 0, no
// clearing) or normal (record 0 draws at the top and shows the lower half,
// record 1 the other way round).
void records_frozen(module_instance* m) {
  for (uint32_t b = 0; b < 2; ++b) {
    guest_rec e{m, env_record(b)};
    e.set(kEnvDispY, 0);
    e.set(kEnvClipY, 0);
    e.set(kEnvOffsetY, 0);
    e.set(kEnvDrawOnDisplay, 0);
    e.set(kEnvClearBg, 0);
  }
}

void records_normal(module_instance* m) {
  for (uint32_t b = 0; b < 2; ++b) {
    guest_rec e{m, env_record(b)};
    e.set(kEnvDispY, b == 0 ? kLowerHalfY : 0);
    e.set(kEnvClipY, b == 0 ? 0 : kLowerHalfY);
    e.set(kEnvOffsetY, b == 0 ? 0 : kLowerHalfY);
    e.set(kEnvDither, 0);
    e.set(kEnvDrawOnDisplay, 1);
    e.set(kEnvClearBg, 1);
  }
}

uint32_t buffer(module_instance* m) { return load_u8(m, kCurBufferNumber); }

uint32_t freeze(module_instance* m) {
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  if (phase == kPhaseRun) {
    s.set(kFadePhase, 0);
    s.set(kFadeStep, s.get(kFadeStep) + 1);
    return 0;
  }
  // Waits for a frame drawn into record 1, so that the picture finished
  // last is the one at y 0.
  if (phase != kPhaseStart || buffer(m) == 0) return 0;
  records_frozen(m);
  MojiTaskKill(m);
  store_u32(m, kSubmitHold, 1);
  store_u32(m, kDrawOff, 1);
  store_u32(m, kPrimAreaSelector, 1);
  s.set(kFadePhase, kPhaseRun);
  Wipe_grid_init(m);
  return 0;
}

uint32_t restore(module_instance* m, bool selector) {
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  if (phase == kPhaseStart) {
    if (buffer(m) == 0 && load_u32(m, kDrawOff) != 0) {
      store_u32(m, kDrawOff, 0);
      if (selector) store_u32(m, kPrimAreaSelector, 0);
    } else if (buffer(m) == 1 && load_u32(m, kDrawOff) == 0) {
      records_normal(m);
      store_u32(m, kSubmitHold, 0);
      store_u32(m, kDrawOff, 0);
      if (selector) store_u32(m, kPrimAreaSelector, 0);
      s.set(kFadePhase, kPhaseRun);
    }
  } else if (phase == kPhaseRun) {
    store_u32(m, kSubmitHold, 0);
    s.set(kFadeWord, 0);
    Task_exit(m);
  }
  return 0;
}

// Gouraud quad q of set b with its four vertex colours and code.
uint32_t ring_quad(uint32_t b, uint32_t k) { return kRingQuads + kRingSetBytes * b + kRingQuadBytes * k; }

void ring_colours(module_instance* m, uint32_t p, uint32_t top, uint32_t bottom) {
  store_u32(m, p, kRingTag);
  for (uint32_t n = 0; n < 4; ++n) {
    uint32_t c = n < 2 ? top : bottom;
    store_u8(m, p + 4 + kCornerBytes * n, c & 0xFF);
    store_u8(m, p + 5 + kCornerBytes * n, (c >> 8) & 0xFF);
    store_u8(m, p + 6 + kCornerBytes * n, (c >> 16) & 0xFF);
  }
  store_u8(m, p + 7, kCodeG4Semi);
}

void wipe_draw_modes(module_instance* m) {
  for (uint32_t b = 0; b < 2; ++b) SetDrawMode(m, kWipeDrawModes + kWipeDrawModeBytes * b, 1, 1, kWipeTpageSubtract, 0);
}

// Set-up of the disc and the iris: the angle table, all 64 quads with
// their colours, the draw modes.
void ring_setup(module_instance* m, uint32_t inner, uint32_t outer) {
  for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) {
    store_u16(m, kRingAngles + 4 * k, rcos(m, kRingAngleStep * k));
    store_u16(m, kRingAngles + 4 * k + 2, rsin(m, kRingAngleStep * k));
  }
  for (uint32_t b = 0; b < 2; ++b)
    for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) ring_colours(m, ring_quad(b, k), inner, outer);
  wipe_draw_modes(m);
}

int32_t ring_cos(module_instance* m, uint32_t k) { return load_s16(m, kRingAngles + 4 * (k % kRingQuadsPerSet)); }
int32_t ring_sin(module_instance* m, uint32_t k) { return load_s16(m, kRingAngles + 4 * (k % kRingQuadsPerSet) + 2); }

// Vertex n of a quad at radius r (times 2^shift / 4096) and angle k.
void ring_vertex(module_instance* m, uint32_t p, uint32_t n, uint32_t k, int32_t r, uint32_t shift = 12) {
  set_xy(m, p + kCornerXy + kCornerBytes * n, kCentreX + sar(int32_t(uint32_t(ring_cos(m, k)) * uint32_t(r)), shift),
         kCentreY + sar(int32_t(uint32_t(ring_sin(m, k)) * uint32_t(r)), shift));
}

// Adds the 32 quads of the buffer's set and its draw mode to entry 2.
void ring_add(module_instance* m) {
  uint32_t b = buffer(m);
  for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) add(m, kEffectOtEntry, ring_quad(b, k));
  add(m, kEffectOtEntry, kWipeDrawModes + kWipeDrawModeBytes * b);
  store_u32(m, kSubmitHold, 0);
}

}  // namespace

// The fade task's routine for effect transitions: runs the current step's
// routine once a frame; the last step ends the task.
uint32_t Wipe_run(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  for (;;) {
    uint32_t index = load_u8(m, kWipeSteps + kWipeStepsPerKind * s.get(kFadeKind) + s.get(kFadeStep));
    call_address(m, load_u32(m, kWipeRoutines + 4 * index));
    Task_sleep_inline(m, 1);
  }
}

// Step: freezes the last picture on screen (on a frame drawn into record
// 1), turns the scene's drawing off and readies the zoom grid; the next
// frame moves the sequence on.
uint32_t Wipe_freeze(module_instance* m) {
  fn_frame f(m);
  return freeze(m);
}

// The same step at a second entry.
uint32_t Wipe_freeze2(module_instance* m) {
  fn_frame f(m);
  return freeze(m);
}

// Step: gives the display back (scene drawing on, then the two records'
// normal set-up) and ends the transition under the black rectangle.
uint32_t Wipe_restore(module_instance* m) {
  fn_frame f(m);
  return restore(m, true);
}

// As Wipe_restore, leaving the primitive-area selector alone.
uint32_t Wipe_restore2(module_instance* m) {
  fn_frame f(m);
  return restore(m, false);
}

// Step: the frozen picture cut into ten quads, turned and scaled a little
// more every frame, for 64 frames (variant 1 does not turn).
uint32_t Wipe_spin_zoom(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  store_u32(m, kSubmitHold, 0);
  uint32_t v = s.get(kFadePhase);
  uint32_t c = s.get(kFadeCounter);
  uint32_t b = buffer(m);
  uint32_t colour = load_u32(m, ((c & 3) == 0 ? kZoomColourEvery4 : kZoomColourOther) + kZoomVariantBytes * v);
  uint32_t page_bits = load_u16(m, kZoomPageBits + kZoomPageVariantBytes * v);
  int32_t angle = v == kZoomNoTurnVariant ? 0 : kZoomTurnStep * int32_t(c);
  Wipe_grid_transform(m, kCentreX, kCentreY, uint32_t(angle), uint32_t(kZoomScaleStep * int32_t(c) + kZoomScaleBase));
  for (uint32_t q = 0; q < kZoomQuadsPerSet; ++q) {
    guest_rec p{m, kZoomQuads + kZoomQuadBytes * (kZoomQuadsPerSet * b + q)};
    store_u32(m, p.addr, kZoomTag);
    p.set(kFt4ColourCode, colour);
    p.set(kFt4Page, (p.get(kFt4Page) & kFt4PageKeep) | page_bits);
    p.set(kFt4Clut, GetClut(m, 0, kZoomClutY));
    for (uint32_t k = 0; k < 4; ++k) {
      uint32_t point = kGridOut + 4 * load_u8(m, kGridQuadCorners + 4 * q + k);
      store_u32(m, p.addr + kCornerXy + kCornerBytes * k, load_u32(m, point));
    }
    add(m, kEffectOtEntry, p.addr);
  }
  s.set(kFadeCounter, c + 1);
  if (c == kEffectLastFrame) effect_end(m);
  return 0;
}

// Step: a dark disc, darkest at the centre, grows over 64 frames.
uint32_t Wipe_disc_grow(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  if (phase == kPhaseStart) {
    ring_setup(m, kWhite, kBlack);
    s.set(kFadePhase, kPhaseRun);
    return 0;
  }
  if (phase != kPhaseRun) return 0;
  uint32_t c = s.get(kFadeCounter);
  uint32_t b = buffer(m);
  for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) {
    uint32_t p = ring_quad(b, k);
    set_xy(m, p + kCornerXy, kCentreX, kCentreY);
    set_xy(m, p + kCornerXy + kCornerBytes, kCentreX, kCentreY);
    ring_vertex(m, p, 2, k, kRadiusStep * int32_t(c));
    ring_vertex(m, p, 3, k + 1, kRadiusStep * int32_t(c));
  }
  ring_add(m);
  s.set(kFadeCounter, c + 1);
  if (c == kEffectLastFrame) effect_end(m);
  return 0;
}

// Step: a dark ring closes on the centre over 60 frames, then the hole
// shuts in 5 more.
uint32_t Wipe_iris_close(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  uint32_t b = buffer(m);
  if (phase == kPhaseStart) {
    ring_setup(m, kBlack, kWhite);
    s.set(kFadeCounter, kIrisStart);
    s.set(kFadePhase, kPhaseRun);
    return 0;
  }
  if (phase == kPhaseRun) {
    uint32_t c = s.get(kFadeCounter);
    for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) {
      uint32_t p = ring_quad(b, k);
      ring_vertex(m, p, 0, k, kRadiusStep * int32_t(c));
      ring_vertex(m, p, 1, k + 1, kRadiusStep * int32_t(c));
      ring_vertex(m, p, 2, k, kIrisOuterHalf, 11);
      ring_vertex(m, p, 3, k + 1, kIrisOuterHalf, 11);
    }
    ring_add(m);
    s.set(kFadeCounter, c - 1);
    if (c - 1 == 0) {
      s.set(kFadeCounter, kIrisCloseFrames);
      s.set(kFadePhase, kPhaseClose);
    }
    return 0;
  }
  if (phase == kPhaseClose) {
    uint32_t d = s.get(kFadeCounter) - 1;
    s.set(kFadeCounter, d);
    if (d == 0) effect_end(m);
    for (uint32_t k = 0; k < kRingQuadsPerSet; ++k) {
      uint32_t p = ring_quad(b, k);
      ring_vertex(m, p, 0, k, kRadiusStep * int32_t(d));
      ring_vertex(m, p, 1, k + 1, kRadiusStep * int32_t(d));
      ring_vertex(m, p, 2, k, kIrisCloseStep * int32_t(d) + kIrisCloseStep);
      ring_vertex(m, p, 3, k + 1, kIrisCloseStep * int32_t(d) + kIrisCloseStep);
    }
    ring_add(m);
  }
  return 0;
}

// Step: two dark bands close from the top and the bottom over 60 frames.
uint32_t Wipe_bands_close(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  if (phase == kPhaseStart) {
    for (uint32_t b = 0; b < 2; ++b)
      for (uint32_t k = 0; k < 2; ++k) ring_colours(m, ring_quad(b, k), kBlack, kGrey);
    wipe_draw_modes(m);
    s.set(kFadeCounter, kBandsStart);
    s.set(kFadePhase, kPhaseRun);
    return 0;
  }
  if (phase != kPhaseRun) return 0;
  uint32_t b = buffer(m);
  uint32_t c = s.get(kFadeCounter);
  int32_t g = kBandsFull - kBandsStep * int32_t(c);
  uint32_t top = ring_quad(b, 0), bottom = ring_quad(b, 1);
  const int32_t top_y[4] = {g, g, 0, 0};
  const int32_t bottom_y[4] = {kScreenBottom - g, kScreenBottom - g, kScreenBottom, kScreenBottom};
  for (uint32_t n = 0; n < 4; ++n) {
    int32_t x = (n & 1) ? kScreenRight : 0;
    set_xy(m, top + kCornerXy + kCornerBytes * n, x, top_y[n]);
    set_xy(m, bottom + kCornerXy + kCornerBytes * n, x, bottom_y[n]);
  }
  add(m, kEffectOtEntry, top);
  add(m, kEffectOtEntry, bottom);
  add(m, kEffectOtEntry, kWipeDrawModes + kWipeDrawModeBytes * b);
  store_u32(m, kSubmitHold, 0);
  s.set(kFadeCounter, c - 1);
  if (c == 1) effect_end(m);
  return 0;
}

// Step: the whole picture darkens by 8 a channel each frame, 63 frames.
uint32_t Wipe_darken(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  uint32_t phase = s.get(kFadePhase);
  if (phase == kPhaseStart) {
    for (uint32_t b = 0; b < 2; ++b) {
      uint32_t r = kDarkRects + kDarkRectBytes * b;
      store_u32(m, r, kDarkRectTag);
      store_u32(m, r + 4, kDarkRectColourCode);
      set_xy(m, r + 8, 0, 0);
      set_xy(m, r + 12, kScreenRight, kScreenBottom);
    }
    wipe_draw_modes(m);
    s.set(kFadeCounter, kDarkenFrames);
    s.set(kFadePhase, kPhaseRun);
    return 0;
  }
  if (phase != kPhaseRun) return 0;
  uint32_t b = buffer(m);
  add(m, kEffectOtEntry, kDarkRects + kDarkRectBytes * b);
  add(m, kEffectOtEntry, kWipeDrawModes + kWipeDrawModeBytes * b);
  store_u32(m, kSubmitHold, 0);
  uint32_t c = s.get(kFadeCounter);
  s.set(kFadeCounter, c - 1);
  if (c == 1) effect_end(m);
  return 0;
}

// The texture coordinates and pages of the 20 zoom quads: the frozen
// 320 x 240 picture at VRAM (0, 0) cut into 5 columns and 2 rows.
uint32_t Wipe_grid_init(module_instance* m) {
  fn_frame f(m);
  for (uint32_t j = 0; j < kZoomQuadCount; ++j) {
    guest_rec p{m, kZoomQuads + kZoomQuadBytes * j};
    uint32_t n = j % kZoomColumns;
    uint32_t row = (j / kZoomColumns) % 2;
    uint32_t right = n == kZoomColumns - 1 ? 63 : 64;
    uint32_t top = row == 0 ? 0 : 119, bottom = row == 0 ? 120 : 239;
    const uint32_t uv[4][2] = {{0, top}, {right, top}, {0, bottom}, {right, bottom}};
    p.set(kFt4Page, n);
    for (uint32_t k = 0; k < 4; ++k) {
      store_u8(m, p.addr + kCornerUv + kCornerBytes * k, uv[k][0]);
      store_u8(m, p.addr + kCornerUv + kCornerBytes * k + 1, uv[k][1]);
    }
  }
  return 0;
}

// Turns the 18 zoom grid points about (cx, cy) by the angle and scales
// them (4096 keeps the size).
uint32_t Wipe_grid_transform(module_instance* m, uint32_t cx, uint32_t cy, uint32_t angle, uint32_t scale) {
  fn_frame f(m);
  int32_t c = int32_t(rcos(m, angle)), s = int32_t(rsin(m, angle));
  for (uint32_t i = 0; i < kGridPointCount; ++i) {
    int32_t dx = load_s16(m, kGridPoints + 4 * i) - int32_t(cx);
    int32_t dy = load_s16(m, kGridPoints + 4 * i + 2) - int32_t(cy);
    int32_t x = sar(int32_t(mul(uint32_t(sar(int32_t(mul(uint32_t(c), uint32_t(dx)) - mul(uint32_t(s), uint32_t(dy))), 8)), scale)), 16);
    int32_t y = sar(int32_t(mul(uint32_t(sar(int32_t(mul(uint32_t(c), uint32_t(dy)) + mul(uint32_t(s), uint32_t(dx))), 8)), scale)), 16);
    store_u16(m, kGridOut + 4 * i, cx + uint32_t(x));
    store_u16(m, kGridOut + 4 * i + 2, cy + uint32_t(y));
  }
  return 0;
}

// Two black bars leaving a window of half height h (Game_status +0x08) in
// the middle of the screen.
uint32_t Screen_bars_draw(module_instance* m) {
  fn_frame f(m);
  int32_t h = load_s16(m, kBarsHalfHeight);
  uint32_t top = prim_take(m, kSlotBytes), bottom = prim_take(m, kSlotBytes);
  const int32_t ys[2][4] = {{0, 0, kCentreY - h, kCentreY - h},
                            {kCentreY - 1 + h, kCentreY - 1 + h, kScreenBottom, kScreenBottom}};
  const uint32_t bars[2] = {top, bottom};
  for (uint32_t i = 0; i < 2; ++i) {
    prim_set_len(m, bars[i], kFlatQuadWords);
    store_u32(m, bars[i] + 4, kFlatQuadBlack);
    for (uint32_t n = 0; n < 4; ++n) set_xy(m, bars[i] + kCornerXy + 4 * n, (n & 1) ? kScreenRight : 0, ys[i][n]);
    add(m, kBarsOtEntry, bars[i]);
  }
  return 0;
}

// The 256 x 128 picture at VRAM (320, 256) in the middle of the screen.
uint32_t Screen_picture_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t p = prim_take(m, kSlotBytes);
  guest_rec q{m, p};
  prim_set_len(m, p, kFt4Words);
  q.set(kFt4ColourCode, kFt4Neutral);
  q.set(kFt4Page, GetTPage(m, 0, 0, 320, 256));
  q.set(kFt4Clut, GetClut(m, 0, kZoomClutY));
  const int32_t xy[4][2] = {{32, 56}, {287, 56}, {32, 184}, {287, 184}};
  const uint32_t uv[4][2] = {{0, 0}, {255, 0}, {0, 128}, {255, 128}};
  for (uint32_t k = 0; k < 4; ++k) {
    set_xy(m, p + kCornerXy + kCornerBytes * k, xy[k][0], xy[k][1]);
    store_u8(m, p + kCornerUv + kCornerBytes * k, uv[k][0]);
    store_u8(m, p + kCornerUv + kCornerBytes * k + 1, uv[k][1]);
  }
  add(m, kEffectOtEntry, p);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(transitions,
    PORT_FN(0x80016DAC, Screen_picture_draw),
    PORT_FN(0x80016E90, Screen_bars_draw),
    PORT_FN(0x80018050, Wipe_run),
    PORT_FN(0x800180D4, Wipe_freeze),
    PORT_FN(0x800181D4, Wipe_freeze2),
    PORT_FN(0x800182D4, Wipe_restore),
    PORT_FN(0x8001840C, Wipe_restore2),
    PORT_FN(0x80018534, Wipe_spin_zoom),
    PORT_FN(0x80018850, Wipe_disc_grow),
    PORT_FN(0x80018BB8, Wipe_iris_close),
    PORT_FN(0x80019210, Wipe_bands_close),
    PORT_FN(0x800194C4, Wipe_darken),
    PORT_FN(0x800196A0, Wipe_grid_init),
    PORT_FN(0x80019760, Wipe_grid_transform))
