// The in-game display's frame step: the records' state routines, the slide
// off the screen while an event scene runs and back when it ends, the
// drawing of each record, and the sprite primitive every display is built
// from.
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// State routine tables (disc data), one word per state.
constexpr uint32_t kLifeRoutines = 0x8008D7B4;
constexpr uint32_t kWeaponRoutines = 0x8008D7C0;
constexpr uint32_t kGaugeRoutines = 0x8008D7C4;

// Slide states.
constexpr uint32_t kSlideOutStart = 0;
constexpr uint32_t kSlidingOut = 1;
constexpr uint32_t kSlideHidden = 2;
constexpr uint32_t kSlideInStart = 3;
constexpr uint32_t kSlidingIn = 4;
constexpr uint32_t kSlideShown = 5;
constexpr uint32_t kSlideFrames = 10;
constexpr int32_t kSlideStep = 8;

// Fixed places of the records, of the minimap anchor, and where a slide-in
// starts.
constexpr int32_t kLifeX = 8, kLifeY = 136;
constexpr int32_t kWeaponX = 280, kWeaponY = 190;
constexpr int32_t kGaugeX = 288, kGaugeY = 16;
constexpr int32_t kStageX = 0, kStageY = 24;
constexpr int32_t kMinimapRestX = 8, kMinimapRestY = 96;
constexpr int32_t kSlideDistance = 80;

// The display's ordering-table entry and its sprite packet.
constexpr int32_t kHudOtEntry = 2;
constexpr uint32_t kFt4Bytes = 40;
constexpr uint32_t kFt4Words = 9;
constexpr uint32_t kFt4ColourModulated = 0x2C000000;
constexpr uint32_t kColourMask = 0x00FFFFFF;
constexpr port::field<uint32_t> kFt4Code{4};
constexpr port::field<int16_t> kFt4X0{8}, kFt4Y0{10};
constexpr port::field<uint32_t> kFt4TexWord{12};
constexpr port::field<int16_t> kFt4X1{16}, kFt4Y1{18};
constexpr port::field<uint8_t> kFt4U1{20}, kFt4V1{21};
constexpr port::field<uint16_t> kFt4Tpage{22};
constexpr port::field<int16_t> kFt4X2{24}, kFt4Y2{26};
constexpr port::field<uint8_t> kFt4U2{28}, kFt4V2{29};
constexpr port::field<int16_t> kFt4X3{32}, kFt4Y3{34};
constexpr port::field<uint8_t> kFt4U3{36}, kFt4V3{37};

void run_routine(module_instance* m, uint32_t table, uint32_t record) {
  guest_rec r{m, record};
  call_address(m, load_u32(m, table + 4 * r.get(kHwState)), record);
}

void set_slide_all(module_instance* m, uint32_t on) {
  for (uint32_t k = 0; k < kHudWorkCount; ++k) guest_rec{m, hud_work(k)}.set(kHwSlide, on);
}

// Puts each record at its place shifted by `life_dx` (life and stage
// gauge) and `right_dx` (weapon and object gauges, mirrored).
void place_all(module_instance* m, int32_t life_x, int32_t weapon_x, int32_t gauge_x,
               int32_t stage_x, bool with_y) {
  guest_rec life{m, kHudLife}, weapon{m, kHudWeapon}, stage{m, kHudStageGauge};
  life.set(kHwX, life_x);
  weapon.set(kHwX, weapon_x);
  stage.set(kHwX, stage_x);
  for (uint32_t k = 0; k < kHudGaugeSlotCount; ++k) {
    guest_rec g{m, hud_gauge_slot(k)};
    g.set(kHwX, gauge_x);
    if (with_y) g.set(kHwY, kGaugeY);
  }
  if (with_y) {
    life.set(kHwY, kLifeY);
    weapon.set(kHwY, kWeaponY);
    stage.set(kHwY, kStageY);
  }
}

// One step of the slide; false while the display is hidden.
bool slide_step(module_instance* m, uint32_t s) {
  uint32_t d = load_u32(m, kHudSlideCount);
  switch (s) {
    case kSlidingOut:
      if (d == 0) {
        store_u32(m, kHudSlideState, kSlideHidden);
        break;
      }
      store_u32(m, kHudSlideCount, d - 1);
      {
        int32_t e = kSlideStep * int32_t(d);
        place_all(m, e - kSlideDistance, kWeaponX + kSlideDistance + kSlideStep - e,
                  kGaugeX + kSlideDistance + kSlideStep - e, e - kSlideDistance - kSlideStep,
                  false);
        store_u32(m, kMinimapX, e - kSlideDistance);
      }
      break;
    case kSlideHidden:
      return false;
    case kSlideInStart:
      store_u32(m, kHudSlideCount, kSlideFrames);
      store_u32(m, kHudSlideState, kSlidingIn);
      set_slide_all(m, 1);
      place_all(m, kLifeX - kSlideDistance, kWeaponX + kSlideDistance, kGaugeX + kSlideDistance,
                kStageX - kSlideDistance, true);
      store_u32(m, kMinimapX, kMinimapRestX - kSlideDistance);
      break;
    case kSlidingIn:
      if (d == 0) {
        store_u32(m, kHudSlideState, kSlideShown);
        break;
      }
      store_u32(m, kHudSlideCount, d - 1);
      {
        int32_t e = kSlideStep * (int32_t(d) - 1);
        place_all(m, kLifeX - e, kWeaponX + e, kGaugeX + e, kStageX - e, false);
        store_u32(m, kMinimapX, kMinimapRestX - e);
      }
      break;
    case kSlideShown:
      set_slide_all(m, 0);
      store_u32(m, kHudHidden, 0);
      break;
    default:  // kSlideOutStart and anything above 5
      set_slide_all(m, 1);
      place_all(m, kLifeX, kWeaponX, kGaugeX, kStageX, true);
      store_u32(m, kHudSlideState, kSlidingOut);
      store_u32(m, kHudSlideCount, kSlideFrames);
      store_u32(m, kMinimapX, kMinimapRestX);
      store_u32(m, kMinimapY, kMinimapRestY);
      store_u32(m, kHudHidden, 1);
      break;
  }
  return true;
}

void count_down(guest_rec r, port::field<int16_t> timer) {
  if (r.get(timer) > 0) r.set(timer, r.get(timer) - 1);
}

void sprite_common(module_instance* m, guest_rec p, guest_rec spr, uint32_t x, uint32_t y,
                   uint32_t size) {
  int32_t X = int32_t(x) + spr.get(kSprDx), Y = int32_t(y) + spr.get(kSprDy);
  int32_t W = spr.get(kSprW), H = spr.get(kSprH);
  if (size != 0) {
    W = size & 0xFF;
    H = size >> 8;
  }
  p.set(kFt4X0, X);
  p.set(kFt4Y0, Y);
  p.set(kFt4X1, X + W);
  p.set(kFt4Y1, Y);
  p.set(kFt4X2, X);
  p.set(kFt4Y2, Y + H);
  p.set(kFt4X3, X + W);
  p.set(kFt4Y3, Y + H);
  uint32_t u = spr.get(kSprU), v = spr.get(kSprV);
  uint32_t tw = spr.get(kSprW), th = spr.get(kSprH);
  p.set(kFt4TexWord, spr.get(kSprTexWord));
  p.set(kFt4Tpage, spr.get(kSprTpage));
  p.set(kFt4U1, u + tw);
  p.set(kFt4V1, v);
  p.set(kFt4U2, u);
  p.set(kFt4V2, v + th);
  p.set(kFt4U3, u + tw);
  p.set(kFt4V3, v + th);
  (void)m;
}

uint32_t sprite_packet(module_instance* m) {
  uint32_t p = prim_take(m, kFt4Bytes);
  store_u32(m, p, kFt4Words << 24);
  ot_link(m, ot_entry(m, kHudOtEntry), p);
  return p;
}

}  // namespace

// Resets the six display records and the display's globals: life and
// weapon displays on, no gauges, the display shown.
uint32_t Hud_init(module_instance* m) {
  fn_frame f(m);
  func_800177CC(m, kHudWorks, kHudWorksEnd);
  guest_rec{m, kHudLife}.set(kHwFlags, kHwRun | kHwDraw);
  guest_rec{m, kHudWeapon}.set(kHwFlags, kHwRun | kHwDraw);
  store_u32(m, kHudGaugeCount, 0);
  store_u32(m, kHudSlideState, kSlideShown);
  store_u8(m, kEventActive, 0);
  store_u32(m, kHudEventPrev, 0);
  store_u32(m, kHudHidden, 0);
  return 0;
}

// One frame of the display: the weapon recharge, the life record's timers,
// the slide that follows the event byte, then each record's routine and
// drawing.
uint32_t Hud_update(module_instance* m) {
  fn_frame f(m);
  run_routine(m, kWeaponRoutines, kHudWeapon);
  guest_rec life{m, kHudLife};
  count_down(life, kHwGuardTime);
  count_down(life, kHwEffectTime);
  store_u32(m, kHudDrawn, 0);

  uint32_t e = load_u8(m, kEventActive);
  uint32_t prev = load_u32(m, kHudEventPrev);
  uint32_t s = load_u32(m, kHudSlideState);
  if (e != prev) {
    s = prev != 0 ? kSlideInStart : kSlideOutStart;
    store_u32(m, kHudSlideState, s);
  }
  store_u32(m, kHudEventPrev, e);
  if (!slide_step(m, s)) return 0;

  if (life.get(kHwFlags) & kHwRun) run_routine(m, kLifeRoutines, kHudLife);
  if (life.get(kHwFlags) & kHwDraw) Hud_life_draw(m, kHudLife);
  if (load_u8(m, kPl0HeldWeapon) != 0 && (guest_rec{m, kHudWeapon}.get(kHwFlags) & kHwDraw))
    Hud_weapon_draw(m, kHudWeapon);
  for (uint32_t k = 0; k < kHudGaugeSlotCount; ++k) {
    guest_rec g{m, hud_gauge_slot(k)};
    if (g.get(kHwFlags) & kHwRun) run_routine(m, kGaugeRoutines, g.addr);
    if (g.get(kHwFlags) & kHwDraw) Hud_obj_gauge_draw(m, g.addr);
  }
  if (guest_rec{m, kHudStageGauge}.get(kHwFlags) & kHwDraw)
    Hud_stage_gauge_draw(m, kHudStageGauge);
  return 0;
}

// Runs the life record's state routine.
uint32_t Hud_life_exec(module_instance* m, uint32_t record) {
  fn_frame f(m);
  run_routine(m, kLifeRoutines, record);
  return 0;
}

// Runs the weapon record's state routine.
uint32_t Hud_weapon_exec(module_instance* m, uint32_t record) {
  fn_frame f(m);
  run_routine(m, kWeaponRoutines, record);
  return 0;
}

// Runs an object gauge slot's state routine.
uint32_t Hud_gauge_exec(module_instance* m, uint32_t record) {
  fn_frame f(m);
  run_routine(m, kGaugeRoutines, record);
  return 0;
}

// Adds one display sprite at (x, y) in its own colour; a non-zero size
// (height << 8 | width) stretches it to that many pixels.
uint32_t Hud_sprite_draw(module_instance* m, uint32_t sprite, uint32_t x, uint32_t y,
                         uint32_t size) {
  fn_frame f(m);
  guest_rec spr{m, sprite}, p{m, sprite_packet(m)};
  p.set(kFt4Code, spr.get(kSprCode));
  sprite_common(m, p, spr, x, y, size);
  return 0;
}

// Adds one display sprite tinted with the caller's colour (0x00BBGGRR).
uint32_t Hud_sprite_draw_rgb(module_instance* m, uint32_t sprite, uint32_t x, uint32_t y,
                             uint32_t size, uint32_t colour) {
  fn_frame f(m);
  guest_rec spr{m, sprite}, p{m, sprite_packet(m)};
  p.set(kFt4Code, (colour & kColourMask) | kFt4ColourModulated);
  sprite_common(m, p, spr, x, y, size);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(hud,
    PORT_FN(0x8005C258, Hud_init),
    PORT_FN(0x8005C2B8, Hud_update),
    PORT_FN(0x8005C720, Hud_life_exec),
    PORT_FN(0x8005C868, Hud_weapon_exec),
    PORT_FN(0x8005C978, Hud_gauge_exec),
    PORT_FN(0x8005D298, Hud_sprite_draw),
    PORT_FN(0x8005D39C, Hud_sprite_draw_rgb))
