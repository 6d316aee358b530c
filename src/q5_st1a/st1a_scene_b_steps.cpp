// The main gate ruins' event B scene steps: the rooms the scene passes
// through, the background models it brings in and out (one lowered slowly),
// the red glow, the objects it exchanges and their ramp words, and the
// class-32 companion it keeps across the room changes.
#include <cstdint>
#include <initializer_list>

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_rooms.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// The class-32 companion.
constexpr uint32_t kClass32 = 32;
constexpr uint32_t kKeepAcrossRooms = 0x20;

// Background model records: record k at kapu::kBgModelRecs + 56 k.
constexpr uint32_t kBgIn = kapu::kBgAnimate | kapu::kBgDraw;
constexpr uint32_t kBgOut = 0;
constexpr int32_t kBgLowerStart = 0x00E00000;  // 224.0
constexpr double kBgLowerStep = 43690.88512;
constexpr int32_t kBgLowerLast = 359;

// The glow.
constexpr uint32_t kGlowX = 170, kGlowY = 108, kGlowRadius = 30;
constexpr int16_t kGlowCastHeading = 128;

// Objects and ramp words.
constexpr field<int32_t> kRamp{72};
constexpr field<uint8_t> kRampOwner{12};
constexpr field<uint8_t> kCastStep = kapu::kObjBehaviour;
constexpr field<int16_t> kLoweredSpawnHalf{88};
constexpr uint32_t kLoweredSpawnValue = 320;
constexpr int16_t kCast0ShownY = -21;
// The scene's spawn records, 20 bytes each: the lowered backdrop's, the
// three ramps', then room 13's.
constexpr uint32_t kLoweredSpawn = 0x8012F7B8;
constexpr uint32_t kRampSpawnA = kLoweredSpawn + kSpawnRecBytes;
constexpr uint32_t kRampSpawnB = kRampSpawnA + kSpawnRecBytes;
constexpr uint32_t kRampSpawnC = kRampSpawnB + kSpawnRecBytes;
constexpr uint32_t kRoom13Spawns = kRampSpawnC + kSpawnRecBytes;
static_assert(kRoom13Spawns == 0x8012F808);
constexpr uint32_t kRoom13Count = 7;
constexpr uint32_t kRoom13LastStep = 3;
constexpr int32_t kCast7FadeFrame = 120;
constexpr uint32_t kFadeSkip = 8;
constexpr uint32_t kFadeRoom15 = 2;
constexpr uint32_t kPlayerSceneAnim = 48;
constexpr int16_t kRoom15PlayerZ = 2200;

enum pool : uint32_t { kPool960, kPool80 };

guest_rec bg(module_instance* m, uint32_t k) { return guest_rec{m, kapu::kBgModelRecs + kapu::kBgModelBytes * k}; }

void bg_in(module_instance* m, uint32_t k, int32_t w8, uint32_t w12) {
  guest_rec r = bg(m, k);
  r.set(kapu::kBgSwitches, kBgIn);
  r.set(kapu::kBgOffsetX, 0);
  r.set(kapu::kBgOffsetY, w8);
  r.set(kapu::kBgPixelWord, w12);
}
void bg_out(module_instance* m, uint32_t k) { bg(m, k).set(kapu::kBgSwitches, kBgOut); }

int32_t step_timer(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kEvStepTimer); }

// MENDED: the console released and wrote through empty cast slots (0 +
// offset, into low RAM); an empty slot is left alone here
// (St1aSceneBStepsTest.EmptyCastSlotsAreLeftAlone).
void release_cast(module_instance* m, uint32_t ev, uint32_t k, pool p) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  if (p == kPool960)
    func_80031824(m, w);
  else
    func_80031A4C(m, w);
}
void set_cast_heading(module_instance* m, uint32_t ev, uint32_t k, int16_t heading) {
  if (const uint32_t w = cast(m, ev, k)) guest_rec{m, w}.set(kapu::kObjHeading, uint32_t(heading));
}
void ramp_cast(module_instance* m, uint32_t ev, uint32_t k, int32_t step) {
  if (const uint32_t w = cast(m, ev, k)) {
    guest_rec c{m, w};
    c.set(kRamp, c.get(kRamp) + step);
  }
}

void release_companion(module_instance* m, uint32_t ev) {
  func_80031988(m, guest_rec{m, ev}.get(kEvCompanion));
}

// A spawned object with its ramp word at 0; the work or 0.
uint32_t spawn_ramped(module_instance* m, uint32_t rec) {
  const uint32_t w = func_8001EAE8(m, rec);
  if (w != 0) guest_rec{m, w}.set(kRamp, 0);
  return w;
}

// The glow's red level on frame t of its entry.
uint32_t glow_level(int32_t t) {
  if (t <= 0 || t >= 96) return 0;
  if (t < 32) return uint32_t(8 * t);
  if (t < 64) return 255;
  return uint32_t(767 - 8 * t);
}

// One frame of the lowering: the word less 43690.88512, truncated toward
// zero (a value beyond the word's range becomes 0x80000000).
int32_t lowered(int32_t v) {
  const double d = double(v) - kBgLowerStep;
  if (d >= 2147483648.0 || d < -2147483648.0) return INT32_MIN;
  return int32_t(d);
}

}  // namespace

// Attaches a companion effect of subtype n.
uint32_t St1a_companion_attach(module_instance* m, uint32_t owner, uint32_t n) {
  fn_frame f(m);
  const uint32_t w = func_80031618(m);
  if (w == 0) return 0;
  guest_rec c{m, w};
  c.set(kapu::kObjClass, kClass32);
  c.set(kapu::kObjSubtype, n);
  c.set(kapu::kObjFlags, 1);
  c.set(kapu::kObjRunFlags, c.get(kapu::kObjRunFlags) | kKeepAcrossRooms);
  guest_rec{m, owner}.set(kEvCompanion, w);
  return 0;
}

// Room 14 with backdrop 0 lowered and companion 0.
uint32_t St1a_step_bg0_lower(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    Stage_change_to_1A(m, 14);
    bg_in(m, 0, kBgLowerStart, uint32_t(kBgLowerStart));
    St1a_companion_attach(m, ev, 0);
    if (const uint32_t w = func_8001EAE8(m, kLoweredSpawn)) guest_rec{m, w}.set(kLoweredSpawnHalf, kLoweredSpawnValue);
    if (const uint32_t c0 = cast(m, ev, 0)) show(m, c0, false);
    show(m, kapu::kPl00Work, false);
  } else if (t <= kBgLowerLast) {
    guest_rec r = bg(m, 0);
    r.set(kapu::kBgOffsetY, lowered(r.get(kapu::kBgOffsetY)));
  }
  return 0;
}

// Companion 1 and the glow pulse.
uint32_t St1a_step_glow_pulse(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    release_companion(m, ev);
    St1a_companion_attach(m, ev, 1);
    set_cast_heading(m, ev, 1, kGlowCastHeading);
    bg_out(m, 0);
  }
  St1a_glow_disc_draw(m, kGlowX, kGlowY, kGlowRadius, glow_level(t));
  return 0;
}

// The first ramp with companion 2.
uint32_t St1a_step_ramp_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    release_companion(m, ev);
    St1a_companion_attach(m, ev, 2);
    set_cast_heading(m, ev, 1, 2048);
    if (const uint32_t w = spawn_ramped(m, kRampSpawnA)) {
      const uint32_t c1 = cast(m, ev, 1);
      if (c1 != 0) guest_rec{m, w}.set(kRampOwner, guest_rec{m, c1}.get(kapu::kObjSlotId));
    }
  } else {
    ramp_cast(m, ev, 2, 16);
  }
  return 0;
}

// The second ramp with companion 3.
uint32_t St1a_step_ramp_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    release_cast(m, ev, 1, kPool960);
    release_cast(m, ev, 2, kPool80);
    release_companion(m, ev);
    St1a_companion_attach(m, ev, 3);
    if (const uint32_t w = spawn_ramped(m, kRampSpawnB)) guest_rec{m, w}.set(kCastStep, 1);
    bg_in(m, 1, 0, 0);
  } else {
    ramp_cast(m, ev, 1, 48);
  }
  return 0;
}

// The third ramp.
uint32_t St1a_step_ramp_c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    release_cast(m, ev, 1, kPool80);
    release_companion(m, ev);
    if (const uint32_t w = spawn_ramped(m, kRampSpawnC)) guest_rec{m, w}.set(kCastStep, 2);
    bg_out(m, 1);
    bg_in(m, 2, 0, 0);
  } else {
    ramp_cast(m, ev, 1, 8);
  }
  return 0;
}

// Room 10.
uint32_t St1a_step_room10(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  release_cast(m, ev, 1, kPool80);
  bg_out(m, 2);
  Stage_change_to_1A(m, 10);
  return 0;
}

// Room 13 with its seven figures.
uint32_t St1a_step_room13(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  Stage_change_to_1A(m, 13);
  bg(m, 3).set(kapu::kBgSwitches, kBgIn);
  uint32_t last = 0;
  for (uint32_t i = 0; i < kRoom13Count; ++i) last = func_8001EAE8(m, kRoom13Spawns + kSpawnRecBytes * i);
  if (last != 0) guest_rec{m, last}.set(kCastStep, kRoom13LastStep);
  return 0;
}

// Cast 7 released; a fade at frame 120.
uint32_t St1a_step_cast7_release(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) release_cast(m, ev, 7, kPool80);
  if (t == kCast7FadeFrame) func_80017C30(m, kFadeSkip);
  return 0;
}

// Room 15 with cast 0 shown.
uint32_t St1a_step_room15(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    bg_out(m, 3);
    for (uint32_t k = 1; k <= 6; ++k) release_cast(m, ev, k, kPool960);
    Stage_change_to_1A(m, 15);
    if (const uint32_t c0 = cast(m, ev, 0)) {
      show(m, c0, true);
      guest_rec c{m, c0};
      c.set(kCastStep, 0);
      c.set(kapu::kObjPosY, uint32_t(kCast0ShownY));
    }
    func_80017C30(m, kFadeRoom15);
  } else if (t == 1) {
    player_state(m, kPlayerScripted, kPlayerPlaced);
    player_place(m, {0, -1, kRoom15PlayerZ}, 2048, kPlayerSceneAnim);
    player_take_placement(m);
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_b_steps,
    PORT_FN(0x8010282C, St1a_companion_attach),
    PORT_FN(0x80102CC8, St1a_step_bg0_lower),
    PORT_FN(0x80102DD8, St1a_step_glow_pulse),
    PORT_FN(0x80102E8C, St1a_step_ramp_a),
    PORT_FN(0x80102F20, St1a_step_ramp_b),
    PORT_FN(0x80102FEC, St1a_step_ramp_c),
    PORT_FN(0x801030A8, St1a_step_room10),
    PORT_FN(0x801030EC, St1a_step_room13),
    PORT_FN(0x8010317C, St1a_step_cast7_release),
    PORT_FN(0x801031C8, St1a_step_room15))
