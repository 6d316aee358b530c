// Stage 0B's plain scene cast, members 5 and 6: their frames and set-ups,
// cast 5's second pose and its following of the actor in cast slot 0.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using kapu::kEventState;

constexpr field<uint8_t> kHold{13};  // non-zero freezes the animation
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr uint32_t kNormalScale = 512;
constexpr uint32_t kDoubleScale = 1024;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kDrawn = 2;
// The follower stands this far below the followed actor.
constexpr int32_t kBelow = 922;
constexpr uint32_t kPosBytes = 8;     // +20..+27
constexpr uint32_t kPos16Bytes = 16;  // +28..+43

// Cast 5's poses: cut 0 stands in animation 2; cuts 2, 4 and 6 follow in
// animation 0.
constexpr uint32_t kCutStand = 0;
constexpr uint32_t kStandAnim = 2, kFollowAnim = 0, kSecondAnim = 3;
constexpr uint32_t kStandState = 1, kFollowState = 3;
// Cast 6's pose.
constexpr uint32_t kCast6Anim = 1, kCast6Next = 1;

void look(module_instance* m, uint32_t work, uint32_t scale) {
  guest_rec w{m, work};
  w.set(kScaleX, scale);
  w.set(kScaleY, scale);
  w.set(kScaleZ, scale);
  w.set(kColour, kNeutralColour);
}

void set_drawn(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
}

// Stands the work 922 units below the actor in cast slot 0, in both
// position forms.
// MENDED: the console reads and copies through an empty slot 0 (a null
// work); with no actor in the slot nothing is copied
// (St0bPlainCastTest.WithSlotZeroEmptyCastFiveWritesNoPosition).
void follow_slot0(module_instance* m, uint32_t work) {
  const uint32_t actor = load_u32(m, kapu::kEventCastSlots);
  if (actor == 0) return;
  for (uint32_t i = 0; i < kPosBytes; i += 4)
    store_u32(m, work + kapu::kObjPos + i, load_u32(m, actor + kapu::kObjPos + i));
  guest_rec w{m, work}, a{m, actor};
  w.set(kapu::kObjPosY, uint32_t(a.get(kapu::kObjPosY) + kBelow));
  for (uint32_t i = 0; i < kPos16Bytes; i += 4)
    store_u32(m, work + kapu::kObjPos16 + i, load_u32(m, actor + kapu::kObjPos16 + i));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + (kBelow << 16)));
}

}  // namespace

// A plain member's frame: its state by +9, then one animation tick unless
// held.
uint32_t Plain_cast_main(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.table + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
  return 0;
}

// Cast 5's set-up: standing at scale 512 in cut 0, or following slot 0 at
// double scale in cuts 2, 4 and 6, frozen either way.
// QUIRK: in any other cut it stays the state and rebinds and raises the
// hold every frame (8-bit wrap).
uint32_t St0b_cast5_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_drawn(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  const uint32_t cut = guest_rec{m, kEventState}.get(kapu::kEvCut0);
  if (cut == kCutStand) {
    look(m, work, kNormalScale);
    func_800322A8(m, work, kStandAnim, 0);
    w.set(kapu::kObjBehaviour, kStandState);
  } else if (cut == 2 || cut == 4 || cut == 6) {
    look(m, work, kDoubleScale);
    func_800322A8(m, work, kFollowAnim, 0);
    follow_slot0(m, work);
    func_80032488(m, work);
    w.set(kapu::kObjBehaviour, kFollowState);
  }
  w.set(kapu::kObjSubState, 0);
  w.set(kHold, w.get(kHold) + 1);
  return 0;
}

// Cast 5's second pose: animation 3, released, on entry.
uint32_t St0b_cast5_state2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    func_800322A8(m, work, kSecondAnim, 0);
    w.set(kHold, 0);
    w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  }
  return 0;
}

// Cast 5 following slot 0, released, every frame.
uint32_t St0b_cast5_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kHold, 0);
  follow_slot0(m, work);
  return 0;
}

// Cast 6's set-up: drawn at scale 512 in animation 1, frozen, state 1.
uint32_t St0b_cast6_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_drawn(m, work);
  func_8002F9C4(m, work, 0);
  look(m, work, kNormalScale);
  func_800322A8(m, work, kCast6Anim, 0);
  w.set(kapu::kObjBehaviour, kCast6Next);
  w.set(kapu::kObjSubState, 0);
  w.set(kHold, w.get(kHold) + 1);
  return 0;
}

namespace {

// The two members' state tables.
constexpr state_table kCast5States{0x8011B3EC};
constexpr state_table kCast6States{0x8011B3FC};
constexpr auto St0b_cast5_main = Plain_cast_main;
constexpr auto St0b_cast6_main = Plain_cast_main;

}  // namespace

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_plain_cast,
    PORT_LIB_FN(0x8010B0B8, St0b_cast5_main, kCast5States),
    PORT_FN(0x8010B118, St0b_cast5_setup),
    PORT_FN(0x8010B2D4, St0b_cast5_state2),
    PORT_FN(0x8010B320, St0b_cast5_follow),
    PORT_LIB_FN(0x8010B394, St0b_cast6_main, kCast6States),
    PORT_FN(0x8010B3F4, St0b_cast6_setup))
