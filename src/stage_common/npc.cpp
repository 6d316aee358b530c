#include "src/stage_common/npc.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPosX;
using kapu::kObjPosZ;

// The model's three size values (+344, +346, +348) by class.
struct npc_size {
  uint16_t x, y, z;
};
constexpr npc_size kSizeLarge{538, 538, 538};  // classes 36, 48, 66, 68, 83, 92
constexpr npc_size kSizeSmall{471, 471, 471};  // class 38
constexpr npc_size kSizeSquat{448, 512, 384};  // class 94
constexpr npc_size kSizeNormal{512, 512, 512};
constexpr field<uint32_t> kNpcSizeXY{344};  // +344 and +346 in one store
constexpr field<uint32_t> kNpcSizeZWord{348};  // +348 and the colour after it

npc_size size_of_class(uint32_t cls) {
  switch (cls) {
    case 36: case 48: case 66: case 68: case 83: case 92: return kSizeLarge;
    case 38: return kSizeSmall;
    case 94: return kSizeSquat;
    default: return kSizeNormal;
  }
}

constexpr uint32_t kNormalColour = 0x4210;
constexpr int32_t kNearHalf = 5000;
constexpr int32_t kNearHalfFar = 10000;
constexpr uint32_t kShadowRowBytes = 12;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;  // -1

// The classes whose animations differ.
constexpr uint32_t kIdleAnimCamera = 1;  // class 17
constexpr uint32_t kPlayerAheadDistance = 64;
constexpr uint32_t kPlayerAheadHalf = 100;

}  // namespace

// ---- rules every behaviour shares --------------------------------------------

uint32_t npc_class(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kapu::kObjClass);
}

namespace {

uint32_t stand_anim_of(uint32_t cls) { return cls == kClassCameraTalk ? kIdleAnimCamera : 0; }

uint32_t walk_anim_of(uint32_t cls) {
  switch (cls) {
    case 57: case 76: case 77: return 0;
    default: return 1;
  }
}

}  // namespace

uint32_t npc_idle_anim(module_instance* m, uint32_t work) {
  return stand_anim_of(npc_class(m, work));
}

uint32_t npc_walk_anim(module_instance* m, uint32_t work) {
  return walk_anim_of(npc_class(m, work));
}

uint32_t npc_gesture_anim(module_instance* m, uint32_t cls) {
  switch (cls) {
    case 0: case 57: case 80: return 0;
    case kClassCameraTalk: return 1;
    case kClassSlowRunner: return 9;
    case kClassTwoGestures: return 8 + (rand(m) & 1);
    default: return 8;
  }
}

uint32_t npc_walk_speed(module_instance* m, uint32_t walk_speeds, uint32_t work) {
  return port::load_u8(m, walk_speeds + npc_class(m, work));
}

uint32_t npc_run_speed(uint32_t cls) {
  switch (cls) {
    case kClassSlowRunner: return 64;
    case 5: return 320;
    default: return 384;
  }
}

bool npc_wait_ends(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t before = w.get(kNpcTimer);
  w.set(kNpcTimer, uint32_t(before - 1));
  return before == 1;
}

bool npc_turn_to(module_instance* m, uint32_t work, int32_t target, int32_t rate) {
  guest_rec w{m, work};
  const int32_t d = int32_t(func_80031D5C(m, uint32_t(target), uint32_t(w.get(kObjHeading)),
                                          uint32_t(rate)));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + d) & 0xFFF);
  return d == 0;
}

void npc_step(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, uint32_t(guest_rec{m, work}.get(kNpcSpeed)), 0, 0);
}

bool npc_player_ahead(module_instance* m, uint32_t work) {
  return Npc_player_near(m, work, kPlayerAheadDistance, kPlayerAheadHalf) != 0;
}

bool npc_anim_ended(module_instance* m, uint32_t work) {
  return (guest_rec{m, work}.get(kNpcAnimControl) & kAnimEndBit) != 0;
}

void npc_put_home(module_instance* m, uint32_t work, uint32_t heading) {
  guest_rec w{m, work};
  w.set(kObjHeading, heading);
  copy8(m, work + kNpcHome, work + kapu::kObjPos);
  w.set(kapu::kObjPos16X, uint32_t(w.get(kNpcHomeX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kNpcHomeY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kNpcHomeZ)) << 16);
}

uint32_t npc_pick(module_instance* m, uint32_t table) {
  return port::load_u8(m, table + (rand(m) & 15));
}

// ---- the frame ----------------------------------------------------------------

// State 0: sets the figure up (model, size by class, home point and heading,
// activation range, first behaviour from the placement) and runs its first
// frame.
uint32_t Npc_init(module_instance* m, const npc_frame_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? w.at(kapu::kObjSubtype) : 0);
  const npc_size size = size_of_class(w.get(kapu::kObjClass));
  w.set(kNpcSizeXY, uint32_t(size.x) | uint32_t(size.y) << 16);
  w.set(kNpcSizeZWord, size.z);
  w.set(kNpcTalkFlags, kTalkAddressable);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjExamineBox, c.talk_zone);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kNpcSpeed, 0);
  w.set(kNpcTimer, 0);
  copy8(m, work + kapu::kObjPos, work + kNpcHome);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kNpcSideSpeed, 0);
  w.set(kapu::kObjColour, kNormalColour);
  w.set(kNpcHomeHeading, uint32_t(w.get(kObjHeading)));
  w.set(kNpcNearHalf, (w.get(kNpcPlacement) & kPlaceFarRange) ? kNearHalfFar : kNearHalf);
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjState, 1);
  w.set(kapu::kObjBehaviour, w.get(kNpcPlacement) & kPlaceFirstBehaviour);
  func_800322A8(m, work, 0, 0);
  return Npc_main(m, c, work);
}

// State 1, the figure's frame. Beyond its activation range it does nothing
// at all; otherwise it notices a talk, runs its behaviour, follows the
// ground, animates, drops its shadow and enters the contact list (kind 1
// while it may be addressed, 3 while it talks).
uint32_t Npc_main(module_instance* m, const npc_frame_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!Npc_player_near(m, work, 0, w.get(kNpcNearHalf))) return 0;
  w.set(kapu::kObjColour, kNormalColour);
  w.set(kNpcAnimBefore, w.get(kNpcAnim));
  save_previous_position(m, work);
  if (w.get(kNpcTalkFlags) & kTalkAddressable) Npc_talk_check(m, work);
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kapu::kObjBehaviour)), work);
  if (!(w.get(kNpcPlacement) & kPlaceNoGround)) {
    const uint32_t h = func_80048E6C(m, work);
    w.set(kapu::kObjPosY, h);
    w.set(kapu::kObjPos16Y, h << 16);
  }
  if (w.get(kNpcAnim) == w.get(kNpcAnimBefore))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kNpcAnim), 0);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) {
    const uint32_t row = c.shadow_rows + kShadowRowBytes * w.get(kapu::kObjClass);
    func_8002C8CC(m, work, load_u32(m, row), load_u32(m, row + 4), load_u32(m, row + 8));
  }
  const uint32_t kind = (uint32_t(w.get(kNpcTalkFlags)) & kTalkAddressable) ^ 3;
  func_80051B68(m, work, kind, kNoContactPoint, 0);
  return 0;
}

// 1 when the player stands in the square of half-size `half` centred `ahead`
// units in front of the work: offsets in (-half, +half] on x and z, taken
// as 16-bit differences.
uint32_t Npc_player_near(module_instance* m, uint32_t work, int32_t ahead, int32_t half) {
  fn_frame f(m, kapu::kVectorSize);
  const uint32_t v = f.local(0);
  port::clear_bytes(m, v, kapu::kVectorSize);
  guest_rec w{m, work};
  func_80030058(m, v, uint32_t(w.get(kObjHeading)), uint32_t(port::sext16(uint32_t(ahead)) * 16),
                0, 0);
  guest_rec moved{m, v};
  // The whole units of each 16.16 component are its upper halfword.
  const int32_t px = w.get(kObjPosX) + moved.get(field<int16_t>{kapu::kVecX.offset + 2});
  const int32_t pz = w.get(kObjPosZ) + moved.get(field<int16_t>{kapu::kVecZ.offset + 2});
  const int32_t h = port::sext16(uint32_t(half));
  // QUIRK: the differences wrap at 16 bits, so offsets 65536 apart answer
  // alike.
  if (int32_t(uint16_t(h + px - port::load_s16(m, kapu::kPl0Pos))) >= 2 * h) return 0;
  if (int32_t(uint16_t(h + pz - port::load_s16(m, kapu::kPl0PosZ))) >= 2 * h) return 0;
  return 1;
}

// When the player has addressed this work: the talk behaviour of its class,
// step 0, no longer addressable and talking. The sub-state is kept, so the
// moving behaviour resumes where it stopped.
uint32_t Npc_talk_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
  guest_rec w{m, work};
  uint32_t behaviour = kBehaviourTalk;
  switch (w.get(kapu::kObjClass)) {
    case kClassPoseTalk: behaviour = kBehaviourPoseTalk; break;
    case kClassFixedTalk: behaviour = kBehaviourFixedTalk; break;
    case kClassCameraTalk: behaviour = kBehaviourCameraTalk; break;
    default: break;
  }
  w.set(kapu::kObjBehaviour, behaviour);
  w.set(kNpcTalkStep, 0);
  w.set(kNpcTalkFlags, (uint32_t(w.get(kNpcTalkFlags)) & ~uint32_t(kTalkAddressable | kTalkTalking)) |
                           kTalkTalking);
  return 0;
}

// The gesture animation of a class.
uint32_t Npc_gesture_anim(module_instance* m, uint32_t cls) {
  fn_frame f(m);
  return npc_gesture_anim(m, cls);
}

// The townsperson's standing animation test: 1 for kind 17, else 0.
uint32_t Npc_stand_anim(module_instance* m, uint32_t cls) {
  fn_frame f(m);
  return stand_anim_of(cls);
}

// The townsperson's walking animation test: 0 for kinds 57, 76 and 77, else 1.
uint32_t Npc_walk_anim(module_instance* m, uint32_t cls) {
  fn_frame f(m);
  return walk_anim_of(cls);
}

// The class's walk speed for mode 1, its run speed for any other mode.
uint32_t Npc_move_speed(module_instance* m, const npc_speeds& c, uint32_t work, uint32_t mode) {
  fn_frame f(m);
  return mode == 1 ? npc_walk_speed(m, c.walk, work) : npc_run_speed(npc_class(m, work));
}

}  // namespace stage_common
