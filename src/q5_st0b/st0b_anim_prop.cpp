// Stage 0B's animated prop: a model in a 960-byte work that plays its
// first animation for as long as it exists.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

// The point ahead at start-up, in the overlay's data; the behaviours.
constexpr uint32_t kAheadVector = 0x80120350;
constexpr uint32_t kBehaviours = 0x8011B438;

constexpr field<uint32_t> kModeWord{8};  // mode, behaviour, sub-state, +11
constexpr uint32_t kModeActive = 1;
constexpr field<uint16_t> kAngleX{84};
constexpr field<uint16_t> kAngleZ{88};
constexpr field<uint16_t> kHitPoints{110};
constexpr uint32_t kSpeeds = 68, kSpeedBytes = 8;
constexpr field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr field<uint8_t> kPrevAnim = kapu::kObjAnimPrev;
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr field<uint16_t> kFlagWord{840};
constexpr field<uint16_t> kRandom{842};
constexpr field<uint32_t> kSetupClearedWord{844};  // cleared by the set-up
constexpr uint32_t kAhead = 852;
constexpr uint32_t kRestart = 0x0001;
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kAheadSpeed = 256;

void copy_words(module_instance* m, uint32_t from, uint32_t to, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

}  // namespace

// A frame: the previous copies, a random halfword, the behaviour, a
// restart asked by flag 0x0001, then the animation ticked or started anew.
uint32_t Anim_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kPrevAnim, w.get(kAnim));
  copy_words(m, work + kapu::kObjPos, work + kapu::kObjPrevPos, 8);
  copy_words(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16, 8);
  copy_words(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles, 8);
  copy_words(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8, 8);
  w.set(kRandom, rand(m));
  call_address(m, load_u32(m, kBehaviours + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kFlagWord) & kRestart) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kFlagWord, w.get(kFlagWord) & ~kRestart);
  }
  if (w.get(kAnim) == w.get(kPrevAnim))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kAnim), 0);
  return 0;
}

// Start-up: the model, its look, the point 16 units ahead, the cleared
// fields, mode 1 with animation 0 started and ticked in the same frame.
uint32_t Anim_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  w.set(kSetupClearedWord, 0);
  w.set(kFlagWord, 0);
  w.set(kScaleX, kModelScale);
  w.set(kScaleY, kModelScale);
  w.set(kScaleZ, kModelScale);
  w.set(kColour, kNeutralColour);
  copy_words(m, work + kapu::kObjPos16, kAheadVector, 16);
  copy_words(m, work + kapu::kObjPos, work + kAhead, 8);
  func_8002FFC4(m, work + kAhead, kAheadVector, uint32_t(w.get(kapu::kObjHeading)), kAheadSpeed,
                0, 0);
  w.set(kAngleZ, 0);
  w.set(kAngleX, 0);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kHitPoints, 0);
  for (uint32_t i = 0; i < kSpeedBytes; i += 4) store_u32(m, work + kSpeeds + i, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kModeWord, kModeActive);
  func_800322A8(m, work, 0, 0);
  Anim_prop_main(m, work);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_anim_prop,
    PORT_FN(0x8010CC94, Anim_prop_init),
    PORT_FN(0x8010CD90, Anim_prop_main))
