#include "src/stage_common/field/boat_set.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/field/particle_rows.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The boat's 268-byte work and its extension.
constexpr uint32_t kExtension = 204;
constexpr uint8_t kShownBits = 0x06;
constexpr uint8_t kAlive = 0x01;
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;
constexpr field<uint8_t> kMoving{12};  // floater: 1 once sailing, no more bobbing
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint32_t> kSpeedWord{68};
constexpr field<int16_t> kDrift{72};  // the second move component
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kLargeHit = 188;
constexpr uint32_t kSmallHit = 196;
constexpr uint32_t kHitArea = 16;  // +188..+203

// The extension at +204: floater and carrier.
constexpr field<uint16_t> kPhase{0};
constexpr field<int16_t> kBase{2};
constexpr field<int16_t> kFramesLeft{4};
constexpr field<uint16_t> kTargetSpeed{6};
constexpr field<uint16_t> kTargetDrift{8};
constexpr field<uint16_t> kTargetHeading{10};
constexpr field<int16_t> kLink{12};
constexpr field<int32_t> kSpeedAcc{16};
constexpr field<int32_t> kDriftAcc{20};
constexpr field<int32_t> kSpeedStep{24};
constexpr field<int32_t> kDriftStep{28};
constexpr field<int32_t> kHeadingAcc{32};
constexpr field<int32_t> kHeadingStep{36};
constexpr field<uint32_t> kRowsWork{40};
constexpr field<uint32_t> kRecord{44};
constexpr uint32_t kLargePoint = 48;
constexpr uint32_t kSmallPoint = 56;

// A key record.
constexpr field<uint16_t> kKeyKind{0};  // 0 move, else warp
constexpr field<uint16_t> kKeySpeed{2};  // a warp's x
constexpr field<uint16_t> kKeyDrift{4};  // a warp's z
constexpr field<uint16_t> kKeyHeading{6};
constexpr field<int16_t> kKeyFrames{8};
constexpr field<int16_t> kKeyLink{10};
constexpr uint32_t kKeyBytes = 12;
constexpr int32_t kStay = -1;
constexpr uint32_t kJumpMask = 0x7F;

constexpr uint32_t kFixedShift = 16;
constexpr int32_t kHalfTurn = 2047;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kWaveMask = 63;
constexpr int32_t kBobAmplitude = 5;
constexpr uint32_t kHarbourStage = 0x0D;

// The effect children: class 21, subtypes 0 (wake) and 1 (ripple pair).
constexpr uint32_t kWakeClass = 21;
constexpr uint32_t kRippleClass = 277;
constexpr field<uint16_t> kChildClass{2};
constexpr field<uint8_t> kChildParent{12};
constexpr field<uint8_t> kChildMode{13};
constexpr uint8_t kKeepBit = 0x20;

// The floater's departure.
constexpr int32_t kDepartSpeed = 400, kDepartAccel = 8;
constexpr int32_t kSailSpeed = 768, kSailAccel = 16;
constexpr int32_t kTurnFrom = 20, kTurnUntil = 120;
constexpr int32_t kDepartTurn = 8;
enum depart_step : uint32_t { kBob, kCast, kDepart, kSail };

// The carrier.
constexpr uint32_t kCarrierSpeed = 256;
constexpr uint32_t kCarrierRows = 2;
constexpr uint32_t kRoute1Subtype = 1;
constexpr uint32_t kSwitchDistance = 64;
constexpr uint32_t kDamageKinds = 0x1C000000;
constexpr uint32_t kDamageMask = 0x00FFFFFF;
constexpr uint32_t kSwingFrames = 30, kSwingAngle = 1024, kSwingPower = 10240;
constexpr field<uint8_t> kRowsEnable{12};

// The target points.
constexpr int32_t kSmallLift = 640;
constexpr uint32_t kLargeRadius = 256, kSmallRadius = 96;
constexpr uint32_t kTargetEffect = 0x2000000;

// The player, carried by a warp.

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t count) {
  for (uint32_t i = 0; i < count; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

int32_t wave_height(module_instance* m, uint32_t ext) {
  guest_rec e{m, ext};
  const uint32_t phase = e.get(kPhase);
  const int32_t wave = port::load_s16(m, kapu::kSinTable + 2 * (phase & kWaveMask));
  e.set(kPhase, phase + 1);
  return e.get(kBase) + port::sar(wave * kBobAmplitude, 12);
}

// The frame's start of every main: the previous position and angles, then
// the state routine with (work, extension).
void main_start(module_instance* m, uint32_t states, uint32_t work, uint32_t ext) {
  copy_bytes(m, work + kapu::kObjPos, work + kapu::kObjPrevPos, 8);
  copy_bytes(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16, 16);
  copy_bytes(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles, 8);
  call_address(m, load_u32(m, states + 4 * guest_rec{m, work}.get(kapu::kObjState)), work, ext);
}

// The frame's end: the scaled model matrix and the drawn position, and the
// draw list unless the main keeps it off.
void main_end(module_instance* m, const boat_tables& c, uint32_t work, bool drawn) {
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  ScaleMatrix(m, work + kMatrix, c.scale);
  copy_bytes(m, work + kapu::kObjPos, work + kDrawPos, 8);
  if (drawn) func_80051B68(m, work, 1, uint32_t(-1), 0);
}

void set_height(module_instance* m, uint32_t work, int32_t y) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), kFixedShift));
}

void bind_model(module_instance* m, uint32_t work) {
  if (port::load_u8(m, kapu::kStageByte) == kHarbourStage)
    func_8002F9EC(m, work, 0);
  else
    func_8002F9C4(m, work, 0);
}

// The wake (mode 0) and ripple-pair effects that follow the work.
void spawn_effects(module_instance* m, uint32_t work) {
  const uint32_t slot = guest_rec{m, work}.get(kapu::kObjSlotId);
  for (const uint32_t cls : {kWakeClass, kRippleClass}) {
    const uint32_t child = func_80031618(m);
    if (child == 0) continue;  // a failed allocation leaves that effect out
    guest_rec e{m, child};
    e.set(kChildClass, cls);
    if (cls == kWakeClass) e.set(kChildMode, 0);
    e.set(kapu::kObjFlags, 1);
    e.set(kChildParent, slot);
    e.set(kapu::kObjRunFlags, e.get(kapu::kObjRunFlags) | kKeepBit);
  }
}

int32_t step_of(uint32_t target, uint32_t now, int32_t frames) {
  return port::div_s(int32_t(port::shl((target & 0xFFFF) - (now & 0xFFFF), kFixedShift)), frames);
}

// Adds (dx, dz) in 16.16 to a work's position and its previous position,
// refreshing their halfword forms.
void shift(module_instance* m, uint32_t work, int32_t dx, int32_t dz) {
  for (const uint32_t pos16 : {kapu::kObjPos16, kapu::kObjPrevPos16}) {
    store_u32(m, work + pos16, load_u32(m, work + pos16) + uint32_t(dx));
    store_u32(m, work + pos16 + 8, load_u32(m, work + pos16 + 8) + uint32_t(dz));
  }
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_80030150(m, work + kapu::kObjPrevPos16, work + kapu::kObjPrevPos);
}

uint32_t hit_damage(uint32_t hit) { return (hit & kDamageKinds) ? (hit & kDamageMask) : 0; }

}  // namespace

// The class routine: the subtype's main with the work and its extension.
uint32_t Boat_class_main(module_instance* m, const boat_tables& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t subtype = guest_rec{m, work}.get(kapu::kObjSubtype);
  call_address(m, load_u32(m, c.mains + 4 * subtype), work, work + kExtension);
  return 0;
}

// A drawn model.
uint32_t Boat_model_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  main_start(m, c.model_states, work, ext);
  main_end(m, c, work, true);
  return 0;
}

// A drawn model with two target points, their hits cleared for the frame.
// The carrier's main works on its own extension at +204 whatever block the
// caller passes.
uint32_t Boat_target_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t) {
  fn_frame f(m);
  const uint32_t ext = work + kExtension;
  main_start(m, c.target_states, work, ext);
  main_end(m, c, work, true);
  Obj_two_targets_register(m, work, ext);
  store_u32(m, work + kSmallHit, 0);
  store_u32(m, work + kLargeHit, 0);
  return 0;
}

// A drawn model bobbing on the wave.
uint32_t Boat_bob_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  main_start(m, c.bob_states, work, ext);
  guest_rec w{m, work};
  w.set(kapu::kObjPosY, uint32_t(wave_height(m, ext)));
  w.set(kapu::kObjPos16X, port::shl(uint32_t(w.get(kapu::kObjPosX)), kFixedShift));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(w.get(kapu::kObjPosY)), kFixedShift));
  w.set(kapu::kObjPos16Z, port::shl(uint32_t(w.get(kapu::kObjPosZ)), kFixedShift));
  main_end(m, c, work, true);
  return 0;
}

// A model kept off the draw list.
uint32_t Boat_nodraw_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  main_start(m, c.nodraw_states, work, ext);
  main_end(m, c, work, false);
  return 0;
}

// The floater's set-up: shown, bound, grey, bobbing about its height, its
// wake and ripples following it.
uint32_t Boat_floater_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShownBits);
  bind_model(m, work);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kColour, kGrey);
  e.set(kPhase, 0);
  e.set(kBase, uint32_t(w.get(kapu::kObjPosY)));
  w.set(kDrift, 0);
  w.set(kSpeedWord, 0);
  spawn_effects(m, work);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The floater: bobs until signalled, then settles, speeds up and turns
// while the event's frames run 20..119, and sails on from frame 120.
uint32_t Boat_depart(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  switch (w.get(kStep)) {
    case kBob:
      set_height(m, work, wave_height(m, ext));
      break;
    case kCast:
      w.set(kMoving, 1);
      set_height(m, work, e.get(kBase));
      w.set(kStep, kDepart);
      [[fallthrough]];
    case kDepart: {
      if (w.get(kSpeed) < kDepartSpeed) w.set(kSpeed, uint32_t(w.get(kSpeed) + kDepartAccel));
      const int32_t frame = port::load_s32(m, kapu::kEventStepCount);
      if (frame >= kTurnFrom && frame < kTurnUntil)
        w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kDepartTurn));
      if (frame == kTurnUntil) w.set(kStep, kSail);
      break;
    }
    case kSail:
      if (w.get(kSpeed) < kSailSpeed) w.set(kSpeed, uint32_t(w.get(kSpeed) + kSailAccel));
      break;
    default:
      break;
  }
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  return 0;
}

// The carrier's set-up: shown, bound, at speed 256 on its subtype's route,
// its wake, ripples and a two-row particle effect on its position.
uint32_t Boat_carrier_init(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShownBits);
  func_8002F9C4(m, work, 0);
  w.set(kColour, kGrey);
  w.set(kSpeedWord, kCarrierSpeed);
  w.set(kDrift, 0);
  w.set(kapu::kObjExamineBox, 0);
  e.set(kSpeedAcc, port::shl(kCarrierSpeed, kFixedShift));
  e.set(kDriftAcc, port::shl(uint32_t(w.get(kDrift)), kFixedShift));
  e.set(kHeadingAcc, port::shl(uint32_t(w.get(kapu::kObjHeading)), kFixedShift));
  e.set(kRecord, w.get(kapu::kObjSubtype) == kRoute1Subtype ? c.route1 : c.route);
  Obj_key_move_setup(m, work, ext);
  port::clear_bytes(m, work + kLargeHit, kHitArea);
  spawn_effects(m, work);
  e.set(kRowsWork, Particle_rows_spawn2(m, work, kCarrierRows, work + kapu::kObjPos));
  w.set(kStep, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Loads the current key record: its duration, targets and link, and the
// per-frame steps that reach the targets over the duration (the heading by
// the shorter way round).
uint32_t Obj_key_move_setup(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext}, r{m, e.get(kRecord)};
  // QUIRK: a duration of 0 is not guarded; the division traps as on the
  // console.
  const int32_t frames = r.get(kKeyFrames);
  e.set(kFramesLeft, uint32_t(frames));
  e.set(kTargetSpeed, r.get(kKeySpeed));
  e.set(kTargetDrift, r.get(kKeyDrift));
  e.set(kTargetHeading, r.get(kKeyHeading));
  e.set(kLink, uint32_t(r.get(kKeyLink)));
  e.set(kSpeedStep, uint32_t(step_of(r.get(kKeySpeed), uint32_t(w.get(kSpeed)), frames)));
  e.set(kDriftStep, uint32_t(step_of(r.get(kKeyDrift), uint32_t(w.get(kDrift)), frames)));
  const int32_t turn =
      int32_t(((r.get(kKeyHeading) - (uint32_t(w.get(kapu::kObjHeading)) & 0xFFFF) + kHalfTurn) &
               kAngleMask)) -
      kHalfTurn;
  e.set(kHeadingStep, uint32_t(port::div_s(int32_t(port::shl(uint32_t(turn), kFixedShift)), frames)));
  return 0;
}

// The carrier's frame: the key records in turn (targets reached exactly,
// links followed, warps carrying the player along), the integrated speed,
// drift and heading, the switch to the second route near its point, and
// the hull damage of the larger hit.
uint32_t Boat_carrier_move(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  const int32_t left = e.get(kFramesLeft);
  e.set(kFramesLeft, uint32_t(left - 1));
  if (left <= 1) {
    if (left == 1) {
      e.set(kSpeedAcc, port::shl(e.get(kTargetSpeed), kFixedShift));
      e.set(kDriftAcc, port::shl(e.get(kTargetDrift), kFixedShift));
      e.set(kHeadingAcc, port::shl(e.get(kTargetHeading), kFixedShift));
      const int32_t link = e.get(kLink);
      if (link >= 0)
        e.set(kRecord, e.get(kRecord) + kKeyBytes);
      else if (link != kStay)
        e.set(kRecord, c.jumps + kKeyBytes * (uint32_t(link) & kJumpMask));
    }
    guest_rec r{m, e.get(kRecord)};
    if (r.get(kKeyKind) != 0) {
      const int32_t dx = int32_t(port::shl(r.get(kKeySpeed) - uint32_t(w.get(kapu::kObjPosX)), kFixedShift));
      const int32_t dz = int32_t(port::shl(r.get(kKeyDrift) - uint32_t(w.get(kapu::kObjPosZ)), kFixedShift));
      shift(m, work, dx, dz);
      shift(m, kapu::kPl00Work, dx, dz);
      e.set(kRecord, e.get(kRecord) + kKeyBytes);
    }
    Obj_key_move_setup(m, work, ext);
  }
  e.set(kSpeedAcc, uint32_t(e.get(kSpeedAcc) + e.get(kSpeedStep)));
  w.set(kSpeed, uint32_t(e.get(kSpeedAcc)) >> kFixedShift);
  e.set(kDriftAcc, uint32_t(e.get(kDriftAcc) + e.get(kDriftStep)));
  w.set(kDrift, uint32_t(e.get(kDriftAcc)) >> kFixedShift);
  e.set(kHeadingAcc, uint32_t(e.get(kHeadingAcc) + e.get(kHeadingStep)));
  w.set(kapu::kObjHeading, uint32_t(e.get(kHeadingAcc)) >> kFixedShift);
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, uint32_t(w.get(kDrift)));

  if (w.get(kStep) == 0 && func_80030374(m, work + kapu::kObjPos, c.switch_point) < kSwitchDistance) {
    e.set(kRecord, c.jumps);
    guest_rec r{m, c.jumps};
    if (r.get(kKeyKind) != 0)
      e.set(kFramesLeft, uint32_t(r.get(kKeyFrames)));
    else
      Obj_key_move_setup(m, work, ext);
    w.set(kStep, w.get(kStep) + 1);
  }

  const uint32_t damage = std::max(hit_damage(load_u32(m, work + kLargeHit)),
                                   hit_damage(load_u32(m, work + kSmallHit)));
  if (damage == 0 || port::load_u16(m, kapu::kStageVisitFlags) != 0) return 0;
  Swing_Camera2(m, kSwingFrames, kSwingAngle, kSwingPower, work + kapu::kObjPos);
  const int32_t gauge = std::max(port::load_s16(m, kapu::kRideLife) - int32_t(damage), 0);
  port::store_u16(m, kapu::kRideLife, uint32_t(gauge));
  if (port::load_s16(m, kapu::kRideMaxLife) / 2 < gauge) return 0;
  // MENDED: the console set the bit through the effect's address even when
  // its allocation had failed (a byte written at address 12); without an
  // effect nothing is written (BoatSetTest.HullDamageTakesTheLargerHit).
  const uint32_t rows = e.get(kRowsWork);
  if (rows != 0) guest_rec{m, rows}.set(kRowsEnable, guest_rec{m, rows}.get(kRowsEnable) | 1);
  return 0;
}

// While the work is alive: a large target point at its position and a small
// one 640 above it, their hits into +188 and +196.
uint32_t Obj_two_targets_register(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(w.get(kapu::kObjFlags) & kAlive)) return 0;
  copy_bytes(m, work + kapu::kObjPos, ext + kSmallPoint, 8);
  copy_bytes(m, work + kapu::kObjPos, ext + kLargePoint, 8);
  guest_rec small{m, ext + kSmallPoint};
  small.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) - kSmallLift));
  const uint32_t slot = w.get(kapu::kObjSlotId);
  func_800341BC(m, ext + kLargePoint, kLargeRadius, 0, 0, slot, work + kLargeHit, kTargetEffect, 0, 0);
  func_800341BC(m, ext + kSmallPoint, kSmallRadius, 0, 0, slot, work + kSmallHit, kTargetEffect, 0, 0);
  return 0;
}

// Bobs on the wave (or holds at the base once moving) and refreshes the
// 16.16 position from the halfwords.
uint32_t Boat_bob_step(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  const int32_t y = w.get(kMoving) == 0 ? wave_height(m, ext) : e.get(kBase);
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), kFixedShift));
  w.set(kapu::kObjPos16X, port::shl(uint32_t(w.get(kapu::kObjPosX)), kFixedShift));
  w.set(kapu::kObjPos16Z, port::shl(uint32_t(w.get(kapu::kObjPosZ)), kFixedShift));
  return 0;
}

// 1 while the hull gauge is above 0, locking it against further damage;
// else 0.
uint32_t Gauge_alive_lock(module_instance* m) {
  fn_frame f(m);
  if (port::load_s16(m, kapu::kRideLife) <= 0) return 0;
  port::store_u16(m, kapu::kStageVisitFlags, 0xFFFF);
  return 1;
}

}  // namespace stage_common
