// Object and stage gauges: up to three horizontal life gauges of objects at
// the upper right (stage code shows and removes them) and the stage gauge
// at the upper left, whose value and maximum stage code keeps itself.
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The object work's life and maximum life.
constexpr port::field<int16_t> kObjLife{110};
constexpr port::field<int16_t> kObjMaxLife{176};

// Sprites of object gauge colour set n: frame end, frame start, frame,
// filling and its edge.
constexpr uint32_t kGaugeSprites = 0x8008D688;
constexpr uint32_t kGaugeSetBytes = 100;
constexpr uint32_t kSpriteBytes = 20;
constexpr uint32_t kGaugeEnd = 0, kGaugeStart = 1, kGaugeFrame = 2, kGaugeFill = 3,
                   kGaugeFillEdge = 4;
constexpr uint32_t kStageSprites = 0x8008D750;

constexpr int32_t kGaugeX = 288, kGaugeY = 16;
constexpr int32_t kStageX = 0, kStageY = 24;


uint32_t sprite(uint32_t base, uint32_t k) { return base + kSpriteBytes * k; }
uint32_t sprite_h(module_instance* m, uint32_t spr) { return guest_rec{m, spr}.get(kSprH); }

// The record's place: fixed or from the slide, plus its offset when shown
// with one.
void place(guest_rec r, int32_t fx, int32_t fy, int32_t& x, int32_t& y) {
  x = fx;
  y = fy;
  if (r.get(kHwSlide)) {
    x = r.get(kHwX);
    y = r.get(kHwY);
  }
  if (r.get(kHwMode)) {
    x += r.get(kHwDx);
    y += r.get(kHwDy);
  }
}

// Pixels of `value` at one pixel per 2^s points, a remainder counting as
// one more pixel; nothing for 0 or below.
int32_t pixels_up(int32_t value, uint32_t s) {
  if (value <= 0) return 0;
  return sar(value + int32_t(shl(1, s)) - 1, s);
}

void drawn_gauge(module_instance* m) {
  store_u32(m, kHudDrawn, load_u32(m, kHudDrawn) | kHudDrawnGauge);
}

uint32_t show(module_instance* m, uint32_t obj, uint32_t dx, uint32_t dy, uint32_t style,
              const uint32_t* colour) {
  if (load_u32(m, kHudGaugeCount) > 2) return 0;
  for (uint32_t k = 0; k < kHudGaugeSlotCount; ++k) {
    guest_rec g{m, hud_gauge_slot(k)};
    if (g.get(kHwFlags) != 0) continue;
    store_u32(m, kHudGaugeCount, load_u32(m, kHudGaugeCount) + 1);
    g.set(kHwDy, dy);
    g.set(kHwDx, dx);
    g.set(kHwFlags, kHwRun | kHwDraw);
    g.set(kHwStyle, style);
    g.set(kHwMode, 1);
    if (colour) g.set(kHwGaugeColour, *colour);
    g.set(kHwGaugeTarget, obj);
    return 0;
  }
  return 0;
}

}  // namespace

// Shows a life gauge of object `obj` in colour `colour` in the first free
// slot; a fourth gauge is refused.
uint32_t func_8005D620(module_instance* m, uint32_t obj, uint32_t dx, uint32_t dy, uint32_t style,
                       uint32_t colour) {
  fn_frame f(m);
  return show(m, obj, dx, dy, style, &colour);
}

// Shows a life gauge of `obj` in the colour its slot last held.
uint32_t Hud_obj_gauge_show(module_instance* m, uint32_t obj, uint32_t dx, uint32_t dy,
                            uint32_t style) {
  fn_frame f(m);
  return show(m, obj, dx, dy, style, nullptr);
}

// Removes the first gauge that shows `obj`.
uint32_t func_8005D6E8(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kHudGaugeSlotCount; ++k) {
    guest_rec g{m, hud_gauge_slot(k)};
    if (g.get(kHwFlags) == 0 || g.get(kHwGaugeTarget) != obj) continue;
    store_u32(m, kHudGaugeCount, load_u32(m, kHudGaugeCount) - 1);
    for (uint32_t i = 0; i < kHwGaugeClearBytes; ++i) store_u8(m, g.addr + i, 0);
    return 0;
  }
  return 0;
}

// Removes every object gauge.
uint32_t func_8005D7C0(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kHudGaugeCount, 0);
  for (uint32_t k = 0; k < kHudGaugeSlotCount; ++k)
    for (uint32_t i = 0; i < kHwGaugeClearBytes; ++i) store_u8(m, hud_gauge_slot(k) + i, 0);
  return 0;
}

// Shows the stage gauge at offset (dx, dy) with one pixel per 2^scale points.
uint32_t func_8005D844(module_instance* m, uint32_t dx, uint32_t dy, uint32_t scale) {
  fn_frame f(m);
  guest_rec r{m, kHudStageGauge};
  r.set(kHwFlags, kHwRun | kHwDraw);
  r.set(kHwDx, dx);
  r.set(kHwDy, dy);
  r.set(kHwStyle, scale);
  r.set(kHwMode, 1);
  return 0;
}

// Removes the stage gauge.
uint32_t func_8005D87C(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kHwGaugeClearBytes; ++i) store_u8(m, kHudStageGauge + i, 0);
  return 0;
}

// Draws one object gauge, right-aligned at its place and filled to the
// left with the object's life.
uint32_t Hud_obj_gauge_draw(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  drawn_gauge(m);
  guest_rec g{m, slot};
  uint32_t n = g.get(kHwStyle) & 15, s = g.get(kHwStyle) >> 4;
  guest_rec obj{m, g.get(kHwGaugeTarget)};
  int32_t life = obj.get(kObjLife), max = obj.get(kObjMaxLife);
  int32_t x, y;
  place(g, kGaugeX, kGaugeY, x, y);
  int32_t fill = pixels_up(life, s);
  int32_t t = sar(max, s);
  uint32_t set = kGaugeSprites + kGaugeSetBytes * n;
  Hud_sprite_draw(m, sprite(set, kGaugeEnd), x, y, 0);
  Hud_sprite_draw(m, sprite(set, kGaugeStart), x - t, y, 0);
  if (fill > 0) {
    uint32_t colour = g.get(kHwGaugeColour);
    uint32_t s3 = sprite(set, kGaugeFill), s4 = sprite(set, kGaugeFillEdge);
    Hud_sprite_draw_rgb(m, s3, x - fill + 1, y, ((sprite_h(m, s3) << 8) | uint32_t(fill)) & 0xFFFF,
                        colour);
    Hud_sprite_draw_rgb(m, s4, x - fill, y, (sprite_h(m, s4) << 8) + 1, colour);
  }
  uint32_t s2 = sprite(set, kGaugeFrame);
  Hud_sprite_draw(m, s2, x - t, y, ((sprite_h(m, s2) << 8) | uint32_t(t)) & 0xFFFF);
  return 0;
}

// Draws the stage gauge, left-aligned at its place and filled to the right
// with the stage's value.
uint32_t Hud_stage_gauge_draw(module_instance* m, uint32_t record) {
  fn_frame f(m);
  drawn_gauge(m);
  guest_rec r{m, record};
  uint32_t s = r.get(kHwStyle) & 31;
  int32_t value = load_s16(m, kRideLife), max = load_s16(m, kRideMaxLife);
  int32_t x, y;
  place(r, kStageX, kStageY, x, y);
  int32_t fill = pixels_up(value, s);
  int32_t t = sar(max, s);
  Hud_sprite_draw(m, sprite(kStageSprites, kGaugeEnd), x, y, 0);
  Hud_sprite_draw(m, sprite(kStageSprites, kGaugeStart), x + t, y, 0);
  if (fill > 0) {
    uint32_t s3 = sprite(kStageSprites, kGaugeFill), s4 = sprite(kStageSprites, kGaugeFillEdge);
    Hud_sprite_draw(m, s3, x - 1, y, ((sprite_h(m, s3) << 8) | uint32_t(fill)) & 0xFFFF);
    Hud_sprite_draw(m, s4, x + fill - 1, y, (sprite_h(m, s4) << 8) + 1);
  }
  uint32_t s2 = sprite(kStageSprites, kGaugeFrame);
  Hud_sprite_draw(m, s2, x, y, (uint32_t(t) | (sprite_h(m, s2) << 8)) & 0xFFFF);
  return 0;
}

// State routine of the object gauge slots: nothing to do.
uint32_t Hud_gauge_noop(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(hud_gauges,
    PORT_FN(0x8005C9B4, Hud_gauge_noop),
    PORT_FN(0x8005CEFC, Hud_obj_gauge_draw),
    PORT_FN(0x8005D0FC, Hud_stage_gauge_draw),
    PORT_FN(0x8005D574, Hud_obj_gauge_show),
    PORT_FN(0x8005D620, func_8005D620),
    PORT_FN(0x8005D6E8, func_8005D6E8),
    PORT_FN(0x8005D7C0, func_8005D7C0),
    PORT_FN(0x8005D844, func_8005D844),
    PORT_FN(0x8005D87C, func_8005D87C))
