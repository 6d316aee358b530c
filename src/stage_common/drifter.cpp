#include "src/stage_common/drifter.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPos16Y;

constexpr uint8_t kDrifterFlags = 0x06;  // drawn, and bit 0x04
constexpr field<uint8_t> kDrifterDirected{12};  // 1: the burst tumbles away
constexpr field<int16_t> kDrifterSpeed = kapu::kObjVelX;
constexpr field<int16_t> kDrifterClimb = kapu::kObjVelY;
constexpr field<int16_t> kDrifterPitch = kapu::kObjAngleX;
constexpr field<int16_t> kDrifterTravel{102};
constexpr uint32_t kDrifterMatrix = 140;
constexpr uint32_t kDrifterShadowPos = 172;
constexpr field<uint32_t> kDrifterTint{180};
constexpr uint32_t kDrifterHitRecord = 204;
constexpr field<int16_t> kDrifterBob{220};
constexpr field<int16_t> kDrifterGround{222};
constexpr field<int16_t> kDrifterOffset{224};   // negative: above the ground
constexpr field<int16_t> kDrifterLowest{226};   // the highest offset allowed
constexpr field<int32_t> kDrifterScaleWord{228};
constexpr field<int16_t> kDrifterScale{230};    // the scale word's upper half
constexpr field<uint32_t> kDrifterHit{232};
constexpr field<int16_t> kDrifterHitDirX{240};
constexpr field<int16_t> kDrifterHitDirZ{244};
constexpr uint32_t kDrifterScaleVector = 248;   // three words

constexpr uint32_t kNeutralTint = 0x00808080;
constexpr int32_t kScaleStart = 0x02000000;   // 512
constexpr int32_t kScaleGrowth = 0x00330000;  // +51 a frame
constexpr int32_t kScaleBurst = 0x02FFFFFF;
constexpr uint32_t kHitRecordKind = 1;
constexpr uint32_t kHitRecordSize = uint32_t(-96);
constexpr int32_t kHover = 130;
constexpr int32_t kBobStep = 34;
constexpr int32_t kBobHeight = 400;
constexpr int32_t kSpin = 20;
constexpr int32_t kDriftSlowing = 5;
constexpr int32_t kGroundFollow = 10;
constexpr int32_t kClimbStep = 5;
constexpr int32_t kClimbMax = 160;
constexpr int32_t kFollowAccel = 5;
constexpr int32_t kFollowMax = 160;
constexpr uint32_t kFollowTurn = 32;
constexpr int32_t kTumbleSpin = 400;
constexpr uint32_t kTumbleSpeed = 512;

// The hit word's bits.
constexpr uint32_t kHitDirected = 0x20000000;
constexpr uint32_t kHitBurst = 0x02000000;
constexpr uint32_t kHitKindBit = 0x08000000;
constexpr uint32_t kHitDamage = 0x00FFFFFF;
// The drifter's own hit volume.
constexpr uint32_t kVolumeSize = 32;
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeHit = 0x4080000;
constexpr uint32_t kVolumeExtra = 0x800000;
// The burst's dust: a 72-byte effect of class 0x80, subtype 0x42.
constexpr uint32_t kDustClass = 0x4280;
constexpr uint32_t kDustFlags = 5;
constexpr uint32_t kDustPos = kapu::kSmallPos2;
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;

// Behaviours and the state after the burst.
constexpr uint32_t kFollow = 1;
constexpr uint32_t kBursting = 2;
constexpr uint32_t kStateBurst = 2;

int32_t bob(module_instance* m, guest_rec w) {
  return int32_t(rsin(m, uint32_t(w.get(kDrifterBob)))) * kBobHeight;
}

// The followed ground moves toward g by at most 10 a frame.
void follow_ground(guest_rec w, int32_t g) {
  const int32_t ground = w.get(kDrifterGround);
  if (g - ground > kGroundFollow) w.set(kDrifterGround, uint32_t(ground + kGroundFollow));
  else if (ground - g > kGroundFollow) w.set(kDrifterGround, uint32_t(ground - kGroundFollow));
  else w.set(kDrifterGround, uint32_t(g));
}

// The hover height plus the bob, rounded into the whole-unit position.
void hover(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kObjPos16Y, (uint32_t(w.get(kDrifterGround) + w.get(kDrifterOffset)) << 16) +
                        uint32_t(bob(m, w)));
  func_80030150(m, work + kObjPos16, work + kObjPos);
}

void set_identity(module_instance* m, uint32_t matrix) {
  for (uint32_t i = 0; i < kapu::kMatrixSize; i += 4) store_u32(m, matrix + i, 0);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, matrix + 2 * (3 * i + i), kapu::kFixedOne);
}

}  // namespace

// State 0: the model, a random heading and bob, the hit record, and a
// hover of at least 130 above the ground.
uint32_t Drifter_init(module_instance* m, const drifter_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrifterFlags);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjAirborne, 1);
  w.set(kapu::kObjGroundRec, c.collision);
  w.set(kDrifterSpeed, 0);
  w.set(kDrifterDirected, 0);
  w.set(kDrifterScaleWord, uint32_t(kScaleStart));
  w.set(kDrifterTint, kNeutralTint);
  w.set(kObjHeading, rand(m) & 0xFFF);
  func_80036478(m, work + kDrifterHitRecord, kHitRecordKind, kHitRecordSize);
  port::clear_bytes(m, work + kDrifterHit.offset, 8);
  w.set(kDrifterBob, rand(m) & 0xFFF);
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kDrifterGround, uint32_t(g));
  int32_t offset = w.get(kapu::kObjPosY) - g;
  if (g - kHover < w.get(kapu::kObjPosY)) {
    w.set(kapu::kObjPosY, uint32_t(g - kHover));
    offset = -kHover;
  }
  w.set(kDrifterLowest, uint32_t(-kHover));
  w.set(kDrifterOffset, uint32_t(offset));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Behaviour 0: bobs and spins, slowing down along its travel and following
// the ground; touching the player starts the follow.
uint32_t Drifter_drift(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (func_8003648C(m, work + kDrifterHitRecord, work) != 0) {
    w.set(kDrifterClimb, 0);
    w.set(kapu::kObjBehaviour, kFollow);
    w.set(kDrifterTravel, uint32_t(w.get(kObjHeading)));
  }
  w.set(kDrifterBob, uint32_t(w.get(kDrifterBob) + kBobStep));
  w.set(kObjPos16Y, (uint32_t(w.get(kDrifterGround) + w.get(kDrifterOffset)) << 16) +
                        uint32_t(bob(m, w)));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kSpin) & 0xFFF);
  int32_t speed = w.get(kDrifterSpeed) - kDriftSlowing;
  if (speed <= 0) speed = 0;
  w.set(kDrifterSpeed, uint32_t(speed));
  func_8002FFC4(m, work + kObjPos, work + kObjPos16, uint32_t(w.get(kDrifterTravel)),
                uint32_t(speed), 0, 0);
  if (func_8004B414(m, work) != 0) return 0;
  follow_ground(w, int32_t(func_80048E6C(m, work)));
  hover(m, work);
  return 0;
}

// Behaviour 1: while touching the player it climbs or sinks toward the
// player's height (never closer than 130 above the ground), turns toward
// the player and speeds up; a wall turns its travel.
uint32_t Drifter_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (func_8003648C(m, work + kDrifterHitRecord, work) == 0) w.set(kapu::kObjBehaviour, 0);
  w.set(kDrifterBob, uint32_t(w.get(kDrifterBob) + kBobStep));
  w.set(kObjPos16Y, uint32_t(w.get(kDrifterGround) + w.get(kDrifterOffset)) << 16);
  const bool player_below =
      int32_t(load_u32(m, kapu::kPl0Pos16Y) - uint32_t(w.get(kObjPos16Y))) >= 0;
  int32_t climb = w.get(kDrifterClimb) + (player_below ? kClimbStep : -kClimbStep);
  if (climb > kClimbMax) climb = kClimbMax;
  if (climb < -kClimbMax) climb = -kClimbMax;
  w.set(kDrifterClimb, uint32_t(climb));
  int32_t offset = w.get(kDrifterOffset) + (climb >> 4);
  if (offset > w.get(kDrifterLowest)) {
    w.set(kDrifterClimb, 0);
    offset = w.get(kDrifterLowest);
  }
  w.set(kDrifterOffset, uint32_t(offset));
  w.set(kObjPos16Y, (uint32_t(w.get(kDrifterGround) + offset) << 16) + uint32_t(bob(m, w)));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kSpin) & 0xFFF);
  const int32_t turn = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                             uint32_t(w.get(kDrifterTravel)), kFollowTurn));
  w.set(kDrifterTravel, uint32_t(w.get(kDrifterTravel) + turn) & 0xFFF);
  int32_t speed = w.get(kDrifterSpeed) + kFollowAccel;
  if (speed > kFollowMax) speed = kFollowMax;
  w.set(kDrifterSpeed, uint32_t(speed));
  func_8002FFC4(m, work + kObjPos, work + kObjPos16, uint32_t(w.get(kDrifterTravel)),
                uint32_t(speed), 0, 0);
  const uint32_t contact = func_8004B414(m, work);
  if (contact != 0) {
    func_8004AE88(m, work + kDrifterTravel.offset, contact);
    return 0;
  }
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (g == w.get(kDrifterGround)) return 0;
  follow_ground(w, g);
  hover(m, work);
  return 0;
}

// Behaviour 2: swells (tumbling away after a directed hit) and on the
// sixth frame pops: a dust effect when a 72-byte work is free, then the
// state after the burst and the class's burst effect.
uint32_t Drifter_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kDrifterDirected) == 1) {
    w.set(kDrifterPitch, uint32_t(w.get(kDrifterPitch) + kTumbleSpin));
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kTumbleSpin));
    func_8002FFC4(m, work + kObjPos, work + kObjPos16, uint32_t(w.get(kDrifterTravel)),
                  kTumbleSpeed, 0, 0);
  }
  w.set(kDrifterScaleWord, uint32_t(w.get(kDrifterScaleWord) + kScaleGrowth));
  if (w.get(kDrifterScaleWord) > kScaleBurst) {
    const uint32_t dust = func_80031618(m);
    if (dust != 0) {
      guest_rec e{m, dust};
      e.set(kapu::kObjClassSubtype, kDustClass);
      e.set(kapu::kObjFlags, kDustFlags);
      copy8(m, work + kObjPos, dust + kDustPos);
    }
    w.set(kapu::kObjState, kStateBurst);
    func_80047148(m, work, work + kObjPos);
  }
  func_8004B414(m, work);
  return 0;
}

// State 1: the last hit decides a burst (with a direction, or hard enough),
// the behaviour runs, and the drifter's hit volume is registered for the
// next frame.
uint32_t Drifter_run(module_instance* m, const drifter_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kDrifterHit);
  if (hit != 0) {
    if (hit & kHitDirected) {
      w.set(kapu::kObjBehaviour, kBursting);
      w.set(kDrifterDirected, 1);
      w.set(kDrifterTravel, func_8001E83C(m, 0, 0, w.get(kDrifterHitDirX), w.get(kDrifterHitDirZ)));
    }
    if (hit & kHitBurst) w.set(kapu::kObjBehaviour, kBursting);
    if ((hit & kHitKindBit) && (hit & kHitDamage) != 0) w.set(kapu::kObjBehaviour, kBursting);
  }
  run_state(m, c.behaviours, work, kapu::kObjBehaviour.offset);
  func_800341BC(m, work + kObjPos, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kDrifterHit.offset, kVolumeHit, kVolumeExtra, 0);
  w.set(kDrifterHit, 0);
  return 0;
}

// The class routine: keeps the previous position, runs the state, builds
// the model matrix (scaled, rotated by the angles) and drops a shadow.
uint32_t Drifter_main(module_instance* m, const drifter_tables& c, uint32_t work) {
  fn_frame f(m, kapu::kMatrixSize);
  guest_rec w{m, work};
  save_previous_position(m, work);
  run_state(m, c.states, work, kapu::kObjState.offset);
  set_identity(m, work + kDrifterMatrix);
  copy8(m, work + kObjPos, work + kDrifterShadowPos);
  for (uint32_t i = 0; i < 3; ++i)
    store_u32(m, work + kDrifterScaleVector + 4 * i, uint32_t(w.get(kDrifterScale)));
  ScaleMatrix(m, work + kDrifterMatrix, work + kDrifterScaleVector);
  const uint32_t rotation = f.local(0);
  set_identity(m, rotation);
  RotMatrix(m, work + kapu::kObjAngles, rotation);
  MulMatrix(m, work + kDrifterMatrix, rotation);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002CA10(m, work + kDrifterShadowPos, kShadowSize, kShadowB, uint32_t(w.get(kObjHeading)));
  return 0;
}

}  // namespace stage_common
