// The main gate ruins' screen effects of event A: the random grey flash
// (added to or taken from the picture), the red glow disc, and the steps
// that make the scene's class-28 effect works and flash the screen.
#include <cstdint>
#include <initializer_list>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// ---- primitives ----
constexpr uint32_t kFlashTable = 0x8012F710;
constexpr uint32_t kFlashRowStride = 7;
constexpr uint32_t kFlashPick = 7;
constexpr uint32_t kFlashLevel = 0x7F;
constexpr uint32_t kFlashSubtract = 0x80;
constexpr uint32_t kFlashPrimBytes = 40;
constexpr uint32_t kTriCommand = 0x30;   // Gouraud triangle
constexpr uint32_t kSemiTransBit = 0x02;
constexpr uint32_t kTriWords = 6;
constexpr uint32_t kTriBytes = 28;
constexpr uint32_t kDrawModeBytes = 12;
constexpr uint32_t kDiscStep = 170;
constexpr uint32_t kDiscTriangles = 24;

uint32_t xy(int32_t x, int32_t y) { return (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF); }

// ---- class-28 effect works ----
constexpr uint32_t kClass28 = 28;
constexpr field<uint8_t> kFxOwner{12};
constexpr field<uint8_t> kFxIndex{13};
constexpr field<uint8_t> kFxPart{14};
constexpr uint32_t kSet32Count = 32;
enum fx28_subtype : uint32_t { kFxSet = 1, kFxSingle = 2, kFxTrioHead = 3, kFxTrioTail = 4 };
constexpr uint32_t kSet32Spawns[] = {0x8012EA34, 0x8012EA48, 0x8012EA5C};
constexpr int32_t kQuietFrames = 4;       // flash_late and trios_b keep timers 0..4 dark
constexpr int32_t kEarlyLastFrame = 84;

// One class-28 work (subtype, owner slot id, +13, +14); nothing when the
// 72-byte pool is full.
void fx28(module_instance* m, uint32_t subtype, uint32_t owner, uint32_t index, uint32_t part) {
  const uint32_t w = func_80031618(m);
  if (w == 0) return;
  guest_rec x{m, w};
  x.set(kapu::kObjFlags, 1);
  x.set(kapu::kObjClass, kClass28);
  x.set(kapu::kObjSubtype, subtype);
  x.set(kFxOwner, owner);
  x.set(kFxIndex, index);
  x.set(kFxPart, part);
}

uint32_t slot_id(module_instance* m, uint32_t work) { return guest_rec{m, work}.get(kapu::kObjSlotId); }

// A trio for cast c with index i.
void trio(module_instance* m, uint32_t ev, uint32_t c, uint32_t i) {
  const uint32_t owner = slot_id(m, cast(m, ev, c));
  fx28(m, kFxTrioHead, owner, 0, 0);
  fx28(m, kFxTrioTail, owner, i, 0);
  fx28(m, kFxTrioTail, owner, i, 1);
}

int32_t step_timer(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kEvStepTimer); }

}  // namespace

uint32_t St1a_flash_row_draw(module_instance* m, uint32_t n) {
  fn_frame f(m);
  const uint32_t b = port::load_u8(m, kFlashTable + kFlashRowStride * n + (rand(m) & kFlashPick));
  if (b == 0) return 0;
  scene_grey_tile(m, b & kFlashLevel, (b & kFlashSubtract) ? kPageSubtract : kPageAdd,
                  kFlashPrimBytes, kFlashPrimBytes);
  return 0;
}

// Draws flash row n.
uint32_t St1a_flash_draw(module_instance* m, uint32_t, uint32_t n) { return St1a_flash_row_draw(m, n); }

// Draws a glowing disc on the screen.
uint32_t St1a_glow_disc_draw(module_instance* m, uint32_t x, uint32_t y, uint32_t r,
                             uint32_t level) {
  fn_frame f(m);
  const int32_t cx = int32_t(x), cy = int32_t(y), radius = int32_t(r);
  auto rim = [&](uint32_t a) {
    return xy(cx + ((radius * int32_t(rcos(m, a))) >> 12), cy + ((radius * int32_t(rsin(m, a))) >> 12));
  };
  for (uint32_t k = 0; k < kDiscTriangles; ++k) {
    const uint32_t a = kDiscStep * k;
    const uint32_t p = scene_prim_take(m, kTriBytes);
    store_u32(m, p, kTriWords << 24);
    // The library's SetSemiTrans(p, 1): bit 1 of the command byte.
    store_u32(m, p + 4, (kTriCommand | kSemiTransBit) << 24 | (level & 0xFF));
    store_u32(m, p + 8, xy(cx, cy));
    store_u32(m, p + 12, 0);
    store_u32(m, p + 16, rim(a));
    store_u32(m, p + 20, 0);
    store_u32(m, p + 24, rim(a + kDiscStep));
    scene_ot_add(m, p);
  }
  const uint32_t mode = scene_prim_take(m, kDrawModeBytes);
  SetDrawMode(m, mode, 0, 0, kPageAdd, 0);
  scene_ot_add(m, mode);
  return 0;
}

// Sets 32 effect works.
uint32_t St1a_step_fx28_set32(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  for (uint32_t i = 0; i < kSet32Count; ++i) fx28(m, kFxSet, 0, i, 0);
  // MENDED: an empty cast slot is left alone (St1aSceneFxTest.EmptyCastSlotsAreLeftAlone).
  if (const uint32_t c3 = cast(m, ev, 3)) show(m, c3, false);
  for (uint32_t rec : kSet32Spawns) func_8001EAE8(m, rec);
  return 0;
}

// Effect trios on casts 3 to 6, casts 1 and 2 placed.
uint32_t St1a_step_fx28_trios_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    for (uint32_t i = 0; i < 4; ++i) trio(m, ev, 3 + i, i);
    if (const uint32_t c1 = cast(m, ev, 1)) place(m, c1, {551, -1, -346}, 1194);
    if (const uint32_t c2 = cast(m, ev, 2)) place(m, c2, {386, -1, -768}, 1024);
  }
  St1a_flash_row_draw(m, 1);
  return 0;
}

// Effect trios on casts 14 to 17, with a flash.
uint32_t St1a_step_fx28_trios_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0)
    for (uint32_t i = 0; i < 4; ++i) trio(m, ev, 14 + i, i);
  if (t > kQuietFrames) St1a_flash_row_draw(m, 0);
  return 0;
}

// A single effect on cast 0.
uint32_t St1a_step_fx28_single0(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) fx28(m, kFxSingle, slot_id(m, cast(m, ev, 0)), 0, 0);
  St1a_flash_row_draw(m, 0);
  return 0;
}

// A second single effect on cast 0.
uint32_t St1a_step_fx28_single1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) fx28(m, kFxSingle, slot_id(m, cast(m, ev, 0)), 1, 0);
  St1a_flash_row_draw(m, 0);
  return 0;
}

// Flash row 0 late in the step.
uint32_t St1a_step_flash_late(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) > kQuietFrames) St1a_flash_row_draw(m, 0);
  return 0;
}

// Flash row 1 early in the step.
uint32_t St1a_step_flash_early(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) <= kEarlyLastFrame) St1a_flash_row_draw(m, 1);
  return 0;
}

// Flash row 1.
uint32_t St1a_step_flash1(module_instance* m, uint32_t) {
  fn_frame f(m);
  St1a_flash_row_draw(m, 1);
  return 0;
}

// Flash row 2.
uint32_t St1a_step_flash2(module_instance* m, uint32_t) {
  fn_frame f(m);
  St1a_flash_row_draw(m, 2);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_fx,
    PORT_FN(0x801014A4, St1a_step_fx28_set32),
    PORT_FN(0x80101954, St1a_step_fx28_trios_b),
    PORT_FN(0x80101A8C, St1a_step_flash_late),
    PORT_FN(0x80101AC0, St1a_step_fx28_single0),
    PORT_FN(0x80101B38, St1a_step_flash1),
    PORT_FN(0x80101B58, St1a_step_flash2),
    PORT_FN(0x80101B78, St1a_step_fx28_single1),
    PORT_FN(0x80101E54, St1a_step_fx28_trios_a),
    PORT_FN(0x80101FFC, St1a_step_flash_early),
    PORT_FN(0x801022DC, St1a_flash_draw),
    PORT_FN(0x801025F4, St1a_glow_disc_draw))
