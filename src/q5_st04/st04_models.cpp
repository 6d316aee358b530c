#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_models.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {

using port::load_u8;

namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

// The prop's tables and record in the stage's data.
constexpr uint32_t kPropStates = 0x8010CBB0;
constexpr uint32_t kPropCollision = 0x8010CBA4;

// Prop fields (268-byte work).
constexpr uint8_t kFlagsAtInit = 0x06;
constexpr field<uint8_t> kInFlight{10};
constexpr field<uint8_t> kStartHeading{15};  // heading = byte << 4
constexpr uint32_t kVel = kapu::kObjVel;     // +68 x, +70 y, +72 z
constexpr field<int16_t> kVelX = kapu::kObjVelX, kVelY = kapu::kObjVelY, kVelZ = kapu::kObjVelZ;
constexpr field<uint32_t> kVelXYWord{68};
constexpr field<int16_t> kAccX = kapu::kObjAccelX, kAccY = kapu::kObjAccelY, kAccZ = kapu::kObjAccelZ;
constexpr field<uint32_t> kAccXYWord{76};
constexpr field<int16_t> kRotX = kapu::kObjAngleX;
constexpr field<int16_t> kRotY = kapu::kObjHeading;
constexpr field<int16_t> kRotZ = kapu::kObjAngleZ;
constexpr uint32_t kRot = 84;
constexpr field<int16_t> kSpinX{100}, kSpinY{102};
constexpr field<uint32_t> kSpinWord{100};
constexpr uint32_t kSpinAtInit = 0x00800200;  // 512 about x, 128 about y
constexpr field<uint8_t> kAirborne = kapu::kObjAirborne;
constexpr field<uint32_t> kCollisionRec = kapu::kObjGroundRec;
constexpr uint32_t kMatrix = kapu::kDetMatrix;
constexpr uint32_t kDrawPos = kapu::kDetPos;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kHitWord = 188;
constexpr field<uint8_t> kHitKinds{191};
constexpr uint8_t kHitKicked = 0x20;
constexpr uint32_t kClearedAtInit[] = {196, 200, 188, 192};

constexpr int32_t kRestingRotX = 1024;
constexpr int32_t kScale = 512;
constexpr uint32_t kColourPlain = 0x00808080;
constexpr uint32_t kVolumeSize = 0x20, kVolumeSide = 0x8000, kVolumeKind = 0x04000000,
                   kVolumeWeight = 0x80;
constexpr uint32_t kShadowSize = 20, kShadowDepth = 512;

// Motion.
constexpr int32_t kSpeedLimit = 0x6000;
constexpr int32_t kFlightGravity = 768;
constexpr int32_t kKickLift = -10240;
constexpr int32_t kRestSpeed = 2560;
constexpr int32_t kBounceKeep = 160;  // of 256
constexpr uint32_t kGround = 0x1000;
constexpr uint32_t kSoundKick = 312, kSoundBounce = 313, kSoundRest = 314, kSoundWall = 315;

// The model parts: the texture words of the segment, eight tables of four
// (one word per choice), written at these offsets of the polygon entries.
constexpr uint32_t kUvTables = 0x8072000C;
constexpr uint32_t kUvTableBytes = 16;
constexpr uint32_t kUvOffsets[] = {0, 4, 12, 16, 24, 28, 36, 40};
constexpr uint32_t kChoices = 4;
constexpr field<uint8_t> kPartChoice{3};
constexpr field<uint8_t> kPartQuarterTurns{12};
constexpr field<uint32_t> kPartModel{20};
constexpr uint32_t kPartMatrix = 24;
constexpr field<uint32_t> kPartColour{64};
constexpr field<uint32_t> kPartPolygons{68};
constexpr uint32_t kFirstPolygonOfPart1 = 0x00010000;

// Copies the position blocks into their previous-frame copies.
void keep_previous(module_instance* m, uint32_t work) {
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

// The prop's matrix: its rotation, scaled by 512 on each axis.
// The scale vector is a local of the caller's frame.
constexpr uint32_t kScaleVectorBytes = 16;
void pose(module_instance* m, uint32_t work, uint32_t scale) {
  RotMatrixYXZ(m, work + kRot, work + kMatrix);
  guest_rec s{m, scale};
  s.set(kapu::kVecX, kScale);
  s.set(kapu::kVecY, kScale);
  s.set(kapu::kVecZ, kScale);
  ScaleMatrix(m, work + kMatrix, s.addr);
}

int32_t clamp(int32_t v) { return v < -kSpeedLimit ? -kSpeedLimit : v > kSpeedLimit ? kSpeedLimit : v; }

}  // namespace

// The prop's frame: its state, the hit word cleared, the home point, the
// hit volume and the shadow.
uint32_t St04_kick_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kPropStates, work, kapu::kObjState.offset);
  store_u32(m, work + kHitWord, 0);
  copy8(m, work + kObjPos, work + kDrawPos);
  func_800341BC(m, work + kObjPos, kVolumeSize, 0, kVolumeSide, guest_rec{m, work}.get(kapu::kObjSlotId),
                work + kHitWord, kVolumeKind, 0, kVolumeWeight);
  func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  return 0;
}

// State 0: the model lying on its side at its start heading, settled on
// the ground.
uint32_t St04_kick_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kScaleVectorBytes);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsAtInit);
  func_8002F9C4(m, work, 0);
  kapu::matrix_set_identity(m, work + kMatrix);
  w.set(kRotZ, 0);
  w.set(kRotX, kRestingRotX);
  w.set(kRotY, w.get(kStartHeading) << 4);
  pose(m, work, f.local(0));
  w.set(kAccZ, 0);
  w.set(kAccXYWord, 0);
  w.set(kVelZ, 0);
  w.set(kVelXYWord, 0);
  w.set(kSpinWord, kSpinAtInit);
  for (uint32_t at : kClearedAtInit) store_u32(m, work + at, 0);
  w.set(kColour, kColourPlain);
  w.set(kCollisionRec, kPropCollision);
  keep_previous(m, work);
  func_8004B414(m, work);
  w.set(kAirborne, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// State 1: moves, tumbles while in flight, bounces, and is knocked away
// along the player's facing when kicked.
uint32_t St04_kick_prop_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kScaleVectorBytes);
  guest_rec w{m, work};
  keep_previous(m, work);
  St04_kick_prop_move(m, work);
  const bool flying = w.get(kInFlight) != 0;
  if (flying) {
    w.set(kRotZ, 0);
    w.set(kRotX, (w.get(kRotX) + w.get(kSpinX)) & 0xFFF);
    w.set(kRotY, (w.get(kRotY) + w.get(kSpinY)) & 0xFFF);
  }
  w.set(kAirborne, flying ? 1 : 0);
  pose(m, work, f.local(0));
  St04_kick_prop_bounce(m, work);
  if (w.get(kHitKinds) & kHitKicked) {
    const uint32_t facing = port::load_u16(m, kapu::kPl0Facing);
    const uint32_t u = rand(m), v = rand(m);
    const int32_t c = int32_t((u & 15) | 32);
    w.set(kVelY, kKickLift - int32_t((v & 15) << 8));
    w.set(kVelX, -(int32_t(rsin(m, facing)) * c) >> 4);
    w.set(kAccY, kFlightGravity);
    w.set(kInFlight, 1);
    w.set(kVelZ, -(int32_t(rcos(m, facing)) * c) >> 4);
    Sound_call2(m, kSoundKick, work + kObjPos);
  }
  func_80030150(m, work + kObjPos16, work + kObjPos);
  return 0;
}

// Ground and wall contact: at the ground a fall of 2560 or less rests the
// prop (1), a harder one bounces it at 5/8 of its fall and half its
// horizontal speed; a wall only sounds. The contact then bends the
// velocity.
uint32_t St04_kick_prop_bounce(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = func_8004B414(m, work);
  if (c == 0) return 0;
  uint32_t sound = kSoundWall, result = 0;
  if (c & kGround) {
    const int32_t g = std::abs(w.get(kVelY));
    if (g <= kRestSpeed) {
      w.set(kAccXYWord, 0);
      w.set(kVelXYWord, 0);
      w.set(kRotX, kRestingRotX);
      w.set(kInFlight, 0);
      w.set(kAccZ, 0);
      w.set(kVelZ, 0);
      sound = kSoundRest;
      result = 1;
    } else {
      w.set(kVelX, w.get(kVelX) >> 1);
      w.set(kVelZ, w.get(kVelZ) >> 1);
      w.set(kVelY, (kBounceKeep * g) >> 8);
      sound = kSoundBounce;
    }
  }
  Sound_call2(m, sound, work + kObjPos);
  func_8004AC8C(m, work + kVel, c);
  return result;
}

// Velocity by acceleration, each axis held within +-0x6000; the 16.16
// position moves by velocity x 256.
uint32_t St04_kick_prop_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const field<int16_t> vel[] = {kVelX, kVelY, kVelZ};
  const field<int16_t> acc[] = {kAccX, kAccY, kAccZ};
  const field<int32_t> pos[] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (uint32_t i = 0; i < 3; ++i) w.set(vel[i], clamp(w.get(vel[i]) + w.get(acc[i])));
  for (uint32_t i = 0; i < 3; ++i) w.set(pos[i], w.get(pos[i]) + ((w.get(vel[i]) << 16) >> 8));
  func_80030150(m, work + kObjPos16, work + kObjPos);
  return 0;
}

// Model part set-up: bound, turned by quarter turns, and (choices 0-3)
// its four polygons given the choice's texture words.
uint32_t St04_model_part_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsAtInit);
  func_8002F9C4(m, work, work + kPartChoice.offset);
  kapu::rotation_set_identity(m, work + kPartMatrix);
  RotMatrixY(m, w.get(kPartQuarterTurns) << 10, work + kPartMatrix);
  w.set(kPartColour, kColourPlain);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  const uint32_t p = func_8002D22C(m, w.get(kPartModel), kFirstPolygonOfPart1);
  w.set(kPartPolygons, p);
  const uint32_t r = w.get(kPartChoice);
  if (r < kChoices)
    for (uint32_t t = 0; t < 8; ++t)
      store_u32(m, p + kUvOffsets[t], load_u32(m, kUvTables + kUvTableBytes * t + 4 * r));
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_models,
    PORT_FN(0x801083E4, St04_kick_prop_main),
    PORT_FN(0x8010849C, St04_kick_prop_init),
    PORT_FN(0x801085EC, St04_kick_prop_step),
    PORT_FN(0x80108794, St04_kick_prop_bounce),
    PORT_FN(0x801088BC, St04_kick_prop_move),
    PORT_FN(0x801089F4, St04_model_part_init))
