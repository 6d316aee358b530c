/*
 * Runs a turret object through nested state machines, one pass a frame. St19_turret_main resets
 * the part colours and dispatches on the object's state. Set-up writes state 1, whose handler
 * settles arm damage, runs the attack, tracking and volley steps, then takes its place from the
 * carrier, poses and registers hit volumes. The wreck handler instead steps through topple, drop,
 * fall and burn, each step writing the number of the next. Scratch vectors inside the work are
 * overwritten by nearly every helper, and the charge delay serves again as the burn timer, so the
 * order of calls matters.
 */
#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_turret.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_mech.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {

using namespace st19_turret;

namespace {

using port::load_s16;
using port::load_u16;
using port::store_u16;

// Stage data.
constexpr uint32_t kShape = 0x801179CC;
constexpr uint32_t kModes = 0x801179D8;
constexpr uint32_t kAttacks = 0x801179E8;
constexpr uint32_t kVolleys = 0x801179F4;
constexpr uint32_t kTracking = 0x801179FC;
constexpr uint32_t kWreckSteps = 0x80117A00;
constexpr uint32_t kSmokeParams = 0x80117A5C;
// Byte 0 of a record is a part index, and the signed halfwords from +2 are an offset from that
// part.
constexpr uint32_t kBurnRecords = 0x80117A64;  // 10-byte records
constexpr uint32_t kBurnRecordBytes = 10;

// Fields.
constexpr field<int16_t> kFallSpeed = kapu::kObjVelY;
constexpr field<int16_t> kFallAccel = kapu::kObjAccelY;
constexpr field<int8_t> kContactDamage{115};
constexpr field<uint8_t> kFrameFlags = kapu::kObjAnimEvent;
constexpr field<uint8_t> kLastFrame = kapu::kObjAnimControl;
constexpr uint32_t kParts = kapu::kObjPartPos;
constexpr uint32_t kPartCount = 5;
constexpr uint32_t kGun1Matrix = 552, kGun2Matrix = 616;
constexpr uint32_t kVolumePoint = 720;
constexpr uint32_t kBodyHit = 744;
constexpr uint32_t kHitReceiver = 768;
constexpr field<uint32_t> kHeldShotWork{784};
constexpr field<int16_t> kVolleyDelay{836};
constexpr field<int16_t> kRandom{838};
constexpr field<uint8_t> kAttackPhase{841};
constexpr field<uint8_t> kAttackScratch{842};
constexpr field<uint8_t> kVolleyPhase{843};
constexpr field<uint8_t> kSetupClearedByte{844};  // cleared by the set-up
constexpr field<uint8_t> kFlash{14};

// An arm: hit record, hit points, part, emitter word and smoke point.
struct arm {
  uint32_t hit;
  field<int16_t> hp;
  uint32_t part;
  // Zero until the arm's smoke has been spawned; St19_turret_arm_damage uses it to tell the first
  // frame of destruction from later ones.
  field<uint32_t> emitter;
  uint32_t smoke;
  int32_t side;  // of the smoke point
};
constexpr arm kArms[] = {
    {kArm1Hit, kArmHp1, 1, kArm1Emitter, kArm1Smoke, -1688},
    {kArm2Hit, kArmHp2, 3, kArm2Emitter, kArm2Smoke, 1688},
};
constexpr int32_t kSmokeVertical = -3392;

constexpr uint32_t kClassEntry = 65;
constexpr field<uint8_t> kClassContact{10};
constexpr field<uint8_t> kClassArmStrength{12};
constexpr uint32_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;
constexpr int16_t kFirstCharge = 2400, kFirstVolley = 180;
constexpr uint32_t kModeActive = 1;
constexpr uint32_t kHitMask = 0xFFFFFF;
constexpr uint32_t kHitSound = 160;

// Hit volumes.
constexpr uint32_t kVolumeKind = 0x05080000;
constexpr uint32_t kVolumeRange = 0x8000;
constexpr uint32_t kBodyMark = 0x80;
constexpr int32_t kBodyLift = 184;
constexpr uint32_t kBodySize = 280, kArmSize = 180, kGunSize = 280, kSmokeSize = 140;
constexpr int32_t kArmReach = 960;
constexpr int16_t kGunReach = 3161;
constexpr uint32_t kPoseGun1 = 0x1F800138, kPoseGun2 = 0x1F800148;

// Wreck.
constexpr uint32_t kToppleAnim = 1, kLandAnim = 2;
constexpr uint32_t kToppleSound = 436, kLandSound = 437;
constexpr int16_t kFallAccelValue = 64;
constexpr uint32_t kLandedBits = 0x3000;
constexpr int32_t kSwingAmount = 15;
constexpr uint32_t kSwingNear = 2000, kSwingFar = 5000;
constexpr int32_t kLandDrop = 288;
constexpr int16_t kBurnEvery = 4;
constexpr uint32_t kFlagMachineWrecked = 82;
constexpr uint32_t kWreckEnd = 4;

// A part entry is 8 bytes: three halfwords of position, then at +6 the halfword that takes the
// colour constants.
uint32_t part(uint32_t work, uint32_t k) { return work + kParts + 8 * k; }

// Part k moved by the displacement service along the heading into `out`.
void part_moved(module_instance* m, guest_rec& w, uint32_t k, int32_t vertical, int32_t side, uint32_t out) {
  const uint32_t p = part(w.addr, k);
  copy8(m, p, out);
  // The displacement service is handed the position in both forms, so the 16.16 scratch vector has
  // to start from the same point as `out`.
  st19_mech::set_pos16(m, w.at(kVec16), load_s16(m, p), load_s16(m, p + 2), load_s16(m, p + 4));
  func_8002FFC4(m, out, w.at(kVec16), uint32_t(w.get(kapu::kObjHeading)), 0, uint32_t(vertical),
                uint32_t(side));
}

// Both handlers that run arm damage do so before calling this, so smoke and explosions appear at
// the points worked out on the frame before.
void smoke_points(module_instance* m, guest_rec& w) {
  for (const arm& a : kArms) part_moved(m, w, a.part, kSmokeVertical, a.side, w.at(a.smoke));
}

// The gun's tip: part plus the gun matrix applied to (0, 3161, 0).
void gun_tip(module_instance* m, guest_rec& w, uint32_t k, uint32_t matrix, uint32_t out) {
  store_u16(m, w.at(kVec), 0);
  store_u16(m, w.at(kVec) + 2, uint32_t(kGunReach));
  store_u16(m, w.at(kVec) + 4, 0);
  ApplyMatrix(m, w.at(matrix), w.at(kVec), w.at(kVec16));
  const uint32_t p = part(w.addr, k);
  // ApplyMatrix leaves three 32-bit results, hence a stride of 4 on the vector against 2 on the
  // position. Only the low halves are added, which is enough for a 16-bit coordinate.
  for (uint32_t i = 0; i < 3; ++i)
    store_u16(m, out + 2 * i, load_u16(m, p + 2 * i) + load_u16(m, w.at(kVec16) + 4 * i));
}

// The gun pitches go to fixed scratchpad addresses between the two calls; keep the writes there,
// ahead of func_8003346C.
void pose(module_instance* m, guest_rec& w) {
  func_80032538(m, w.addr);
  store_u16(m, kPoseGun1, uint32_t(w.get(kPitch1)));
  store_u16(m, kPoseGun2, uint32_t(w.get(kPitch2)));
  func_8003346C(m, w.addr);
}

// The five body and gun volumes share one scratch point, so each must be added before the next is
// worked out. They all name the body's hit record, while each smoke point names its own arm's
// record, which is how the arms are damaged apart.
void register_volumes(module_instance* m, guest_rec& w) {
  // The damage is a signed byte placed under the kind bits: 20 gives 0x05080014. A negative value
  // would sign-extend over the kind.
  const uint32_t attack = uint32_t(w.get(kContactDamage)) | kVolumeKind;
  const uint32_t point = w.at(kVolumePoint);
  auto add = [&](uint32_t at, uint32_t size, uint32_t record, uint32_t mark) {
    func_800341BC(m, at, size, 0, kVolumeRange, w.get(kapu::kObjSlotId), w.at(record), attack, 0, mark);
  };
  copy8(m, part(w.addr, 0), point);
  store_u16(m, point + 2, uint32_t(load_s16(m, part(w.addr, 0) + 2) - kBodyLift));
  add(point, kBodySize, kBodyHit, kBodyMark);
  part_moved(m, w, 1, kArmReach, kArmReach, point);
  add(point, kArmSize, kBodyHit, kBodyMark);
  part_moved(m, w, 3, kArmReach, -kArmReach, point);
  add(point, kArmSize, kBodyHit, kBodyMark);
  gun_tip(m, w, 2, kGun1Matrix, point);
  add(point, kGunSize, kBodyHit, kBodyMark);
  gun_tip(m, w, 4, kGun2Matrix, point);
  add(point, kGunSize, kBodyHit, kBodyMark);
  smoke_points(m, w);
  // A destroyed arm stops offering its volume, while one at exactly 0 hit points still does.
  for (const arm& a : kArms)
    if (w.get(a.hp) >= 0) add(w.at(a.smoke), kSmokeSize, a.hit, 0);
}

}  // namespace

// The turret's frame.
uint32_t St19_turret_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, 0);
  save_previous_position(m, work);
  w.set(kRandom, rand(m));
  const uint32_t colour = w.get(kFlash) ? kColourFlash : kColourNormal;
  // Every part is repainted each frame, which also ends the flash that St19_turret_arm_damage puts
  // on a single part. That flash survives the frame because the handlers run after this loop.
  for (uint32_t k = 0; k < kPartCount; ++k) store_u16(m, part(work, k) + 6, colour);
  run_state(m, kModes, work, kapu::kObjState.offset);
  // Cleared after the handlers, so a whole-body flash has to be requested between two runs of this
  // function and lasts one frame.
  w.set(kFlash, 0);
  return 0;
}

// The turret's set-up: model, scale and colour.
uint32_t St19_turret_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  st19_mech::body_setup(m, work, kHitReceiver);
  w.set(kapu::kObjGroundRec, kShape);
  w.set(kPitch1, 0);
  w.set(kPitch2, 0);
  // Two loads: the first finds a table of pointers, the second takes entry 65, at byte 260, as the
  // class record.
  const guest_rec r{m, load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * kClassEntry)};
  w.set(kContactDamage, r.get(kClassContact));
  // Sixteen hit points per unit of strength: a byte of 10 gives 160, and the largest, 255, gives
  // 4080, which fits the signed halfword.
  w.set(kArms[0].hp, r.get(kClassArmStrength) << 4);
  w.set(kVolleyPhase, 0);
  w.set(kSetupClearedByte, 0);
  w.set(kArms[0].emitter, 0);
  w.set(kArms[1].emitter, 0);
  for (uint32_t k = 0; k < kPartCount; ++k) store_u16(m, part(work, k) + 6, kColourNormal);
  w.set(kapu::kObjColour, 0);
  w.set(kapu::kObjState, kModeActive);
  w.set(kapu::kObjAnimNumber, 0);
  w.set(kArms[1].hp, r.get(kClassArmStrength) * 16);
  func_800322A8(m, work, 0, 0);
  w.set(kAttackPhase, 0);
  w.set(kAttackScratch, 0);
  // Delays drop by one per handler call, so the first volley is due long before the first charged
  // shot.
  w.set(kVolleyDelay, uint32_t(kFirstVolley));
  w.set(kAttackFlags, 0);
  w.set(kChargeDelay, uint32_t(kFirstCharge));
  for (uint32_t i = 822; i < 828; ++i) store_u8(m, work + i, 0);
  // Arm damage is the first thing the active mode does, so a leftover word here would count as a
  // hit.
  for (uint32_t rec : {760u, 752u, kBodyHit}) store_u32(m, work + rec, 0);
  return 0;
}

// The turret's active mode.
uint32_t St19_turret_active(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  St19_turret_arm_damage(m, work);
  func_8003648C(m, w.at(kHitReceiver), work);
  // Any other subtype only tracks its carrier and never runs the attack or volley steps.
  const bool armed = w.get(kapu::kObjSubtype) == 0;
  if (armed) run_state(m, kAttacks, work, kAttackPhase.offset);
  // Tested after the attack step, so a charge that claims the heading stops the tracking in the
  // same frame. Otherwise both would turn the turret.
  if (!(w.get(kAttackFlags) & kOwnsHeading)) run_state(m, kTracking, work, kapu::kObjBehaviour.offset);
  if (armed) run_state(m, kVolleys, work, kVolleyPhase.offset);
  // The position is the carrier's part 0, fetched after the attack steps, which therefore aim from
  // last frame's place. It must come before the pose and the volumes.
  const uint32_t c = func_80036294(m, w.get(kCarrierSlot));
  copy8(m, c + kParts, w.at(kapu::kObjPos));
  st19_mech::set_pos16(m, w.at(kapu::kObjPos16), w.get(kapu::kObjPosX), w.get(kapu::kObjPosY), w.get(kapu::kObjPosZ));
  pose(m, w);
  register_volumes(m, w);
  // Arm damage reads the records at the start and they are emptied here, so a hit arriving between
  // two frames is counted once.
  for (uint32_t rec : {kBodyHit, 760u, 752u}) store_u32(m, work + rec, 0);
  return 0;
}

// Releases the turret's work.
uint32_t St19_turret_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// QUIRK: an arm's hit points go on falling below 0 only until it is
// destroyed; an arm at exactly 0 stays alive.
uint32_t St19_turret_arm_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (const arm& a : kArms) {
    const uint32_t hit = load_u32(m, work + a.hit);
    const uint32_t p = part(work, a.part);
    // The low 24 bits decide whether there was a hit, but only the low 16 are damage. A word of
    // 0x00080014 takes off 20, and 0x00080000 flashes and sounds without taking anything.
    if (hit & kHitMask) {
      Sound_call2(m, kHitSound, p);
      store_u16(m, p + 6, kColourFlash);
      w.set(a.hp, uint32_t(w.get(a.hp)) - (hit & 0xFFFF));
    }
    if (w.get(a.hp) >= 0) continue;
    const uint32_t s = w.at(a.smoke);
    // The smoke already exists, so it is only moved along with the arm, and the explosion below
    // does not repeat.
    if (const uint32_t e = w.get(a.emitter)) {
      for (uint32_t i = 0; i < 3; ++i) store_u16(m, e + kapu::kSmallPos + 2 * i, load_u16(m, s + 2 * i));
      continue;
    }
    // Reached while the emitter word is 0. Storing a non-zero result is what makes this a single
    // event; a 0 would bring the burst and the explosion back next frame.
    w.set(a.emitter, Particle_burst_spawn2(m, kSt19Particles, s, port::load_u8(m, kSmokeParams),
                                           port::load_u8(m, kSmokeParams + 1),
                                           uint32_t(load_s16(m, kSmokeParams + 2)),
                                           load_u32(m, kSmokeParams + 4), 0));
    st19_mech::explosion(m, 1, load_s16(m, s), load_s16(m, s + 2), load_s16(m, s + 4));
  }
  return 0;
}

// The wrecked turret: arm damage, its wreck step and the smoke points.
uint32_t St19_turret_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  St19_turret_arm_damage(m, work);
  run_state(m, kWreckSteps, work, kapu::kObjBehaviour.offset);
  smoke_points(m, w);
  pose(m, w);
  return 0;
}

// The wrecked turret topples.
uint32_t St19_turret_topple(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kToppleAnim);
  func_800322A8(m, work, kToppleAnim, 0);
  w.set(kapu::kObjBehaviour, 1);
  Sound_call2(m, kToppleSound, w.at(kapu::kObjPos));
  // The work address stays in the field after a shot is released, so the flag alone tells whether
  // the turret still holds that shot.
  if (w.get(kAttackFlags) & kHeldShot) func_800318D8(m, w.get(kHeldShotWork));
  return 0;
}

// The wrecked turret drops.
uint32_t St19_turret_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Holds this step until bit 0 of the animation event byte comes up during the topple animation.
  if (w.get(kFrameFlags) & 0x01) {
    w.set(kFallAccel, uint32_t(kFallAccelValue));
    w.set(kFallSpeed, 0);
    w.set(kapu::kObjBehaviour, 2);
  }
  return 0;
}

// The wrecked turret falls.
uint32_t St19_turret_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Moves first and accelerates afterwards, so successive calls pass speeds of 0, 64, 128 and 192.
  func_8002FEA4(m, work, 0, uint32_t(w.get(kFallSpeed)), 0);
  w.set(kFallSpeed, uint32_t(w.get(kFallSpeed) + w.get(kFallAccel)));
  if (func_8004B414(m, work) & kLandedBits) {
    Sound_call2(m, kLandSound, w.at(kapu::kObjPos));
    w.set(kapu::kObjAnimNumber, kLandAnim);
    w.set(kapu::kObjBehaviour, 3);
    func_800322A8(m, work, kLandAnim, 0);
    Swing_Camera2(m, kSwingAmount, kSwingNear, kSwingFar, w.at(kapu::kObjPos));
    // From here the field times the burn. Any charge delay left in it would hold back the first
    // explosion.
    w.set(kChargeDelay, 0);
    // Applied once, since step 3 has already been chosen.
    w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + kLandDrop));
  }
  return 0;
}

// QUIRK: the burn waits for flag 82 with no limit.
uint32_t St19_turret_burn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Nothing burns, and flag 82 is not even tested, until the landing animation's control byte
  // reads 0xFF.
  if (w.get(kLastFrame) != 0xFF) return 0;
  if (w.get(kChargeDelay) != 0) {
    w.set(kChargeDelay, uint32_t(w.get(kChargeDelay) - 1));
  } else {
    // One random number picks both the record and the explosion's first argument, so the two are
    // linked: 13 gives record 5 and argument 1.
    const uint32_t r = uint32_t(w.get(kRandom));
    const uint32_t rec = kBurnRecords + kBurnRecordBytes * (r & 7);
    for (uint32_t i = 0; i < 4; ++i) store_u16(m, w.at(kVec) + 2 * i, load_u16(m, rec + 2 + 2 * i));
    const uint32_t p = part(work, port::load_u8(m, rec));
    st19_mech::explosion(m, r & 3, load_s16(m, p) + load_s16(m, w.at(kVec)),
                         load_s16(m, p + 2) + load_s16(m, w.at(kVec) + 2),
                         load_s16(m, p + 4) + load_s16(m, w.at(kVec) + 4));
    // The delay takes four calls to run down and the fifth explodes, so bursts come every five
    // calls.
    w.set(kChargeDelay, uint32_t(kBurnEvery));
  }
  if (Sce_flag_test(m, kFlagMachineWrecked)) w.set(kapu::kObjBehaviour, kWreckEnd);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_turret,
    PORT_FN(0x80103884, St19_turret_main),
    PORT_FN(0x801039B8, St19_turret_init),
    PORT_FN(0x80103B3C, St19_turret_active),
    PORT_FN(0x80104104, St19_turret_free),
    PORT_FN(0x80104B80, St19_turret_arm_damage),
    PORT_FN(0x80104D38, St19_turret_wreck),
    PORT_FN(0x80104E94, St19_turret_topple),
    PORT_FN(0x80104F04, St19_turret_drop),
    PORT_FN(0x80104F34, St19_turret_fall),
    PORT_FN(0x80104FE8, St19_turret_burn))
