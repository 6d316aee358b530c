// The laser (special weapon 13): while the player holds the weapon button a
// straight beam shoots from the muzzle along the aim, measured in steps of
// the level's length: 8 steps at the start, 8 more a frame up to 64, cut at
// the first step that meets a wall (sparks there every fourth frame). Up to
// eight attack segments along it every frame; hits do not end it. One unit
// of energy a frame; it ends when the button is released, the arm stops
// firing or the energy is out.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl0d/imports.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl0d {
namespace {

using namespace stage_common;
using kapu::kObjPos;

constexpr uint32_t kWeapon = 13;
constexpr uint32_t kLevel = kapu::weapon_level_addr(kWeapon, 2);  // level byte 2
constexpr uint32_t kEnergy = kapu::weapon_energy_addr(kWeapon);
constexpr uint32_t kFrameCounter = 0x1F800002;  // counted up once a game frame

// Overlay data, 8 entries per table.
constexpr uint32_t kStepLengths = 0x800D9258;  // u8
constexpr uint32_t kModelSteps = 0x800D9260;   // u8
constexpr uint32_t kRadii = 0x800D9268;        // i32
constexpr uint32_t kWidths = 0x800D9288;       // i32
constexpr uint32_t kSizeRecord = 0x800D92A8;   // also the wall test's

// The beam's fields.
constexpr field<uint32_t> kStateWord{8};  // +8..+11: the state byte and the counters
constexpr field<uint32_t> kOwnerWord{12};  // +12..+15: owner, link slot and the rest
constexpr field<uint8_t> kLength{189};
constexpr field<int8_t> kModelStep{190};
constexpr field<int8_t> kStepLength{191};
constexpr field<uint32_t> kRadius{192};
constexpr field<uint32_t> kDamage{196};
constexpr field<int32_t> kWidth{200};
constexpr uint32_t kSegmentRecords = 204;  // 8 records of 8 bytes
constexpr uint32_t kSegments = 8;
constexpr uint32_t kSegmentRecordsBytes = kSegments * kapu::kShotRecordBytes;

constexpr uint32_t kStartLength = 8, kGrowth = 8, kFullLength = 64;
constexpr uint32_t kStepsPerSegment = 8;
constexpr uint32_t kSegmentFar = 6, kSegmentNear = 1;  // steps 8k + 1 .. 8k + 6
constexpr uint32_t kStruck = 0xFFFFFF;                 // record words above: kind bits
constexpr uint32_t kHitWordKind = 0x08000000;
constexpr uint32_t kColour = 0x02808080;
// The start point: (d x 15) >> 3, 30 units in front of the muzzle.
constexpr int32_t kLeadFactor = 15, kLeadShift = 3;
constexpr uint32_t kSpinMask = 15, kSpinShift = 8;  // 1/16 turn a frame
constexpr uint32_t kSparkEvery = 3;                 // counter & 3 = 0
constexpr uint16_t kSpark = 0x018A;                 // class 0x8A, subtype 1
constexpr uint8_t kSparkFlags = 1;
constexpr uint32_t kSparkPos = 28;
constexpr uint32_t kAnyWall = 0xFFFF;
constexpr uint32_t kStartSound = 310, kEndSound = 311;

// Frames: the aim's scratch, its direction and the length's factors.
constexpr uint32_t kAimDir = kAimScratchBytes;
constexpr uint32_t kAimFactors = kAimDir + kapu::kVectorSize;
constexpr uint32_t kAimFrameBytes = kAimFactors + kapu::kVectorSize;

// Point k of the beam, per axis (16.16 start + k x step x 256) >> 16.
void beam_point(module_instance* m, uint32_t w, uint32_t k, uint32_t out) {
  guest_rec s{m, w}, p{m, out};
  p.set(kapu::kSvX, int32_t(uint32_t(s.get(kapu::kObjPos16X)) +
                            k * uint32_t(s.get(kapu::kObjVelX)) * 256) >> 16);
  p.set(kapu::kSvY, int32_t(uint32_t(s.get(kapu::kObjPos16Y)) +
                            k * uint32_t(s.get(kapu::kObjVelY)) * 256) >> 16);
  p.set(kapu::kSvZ, int32_t(uint32_t(s.get(kapu::kObjPos16Z)) +
                            k * uint32_t(s.get(kapu::kObjVelZ)) * 256) >> 16);
  p.set(kapu::kSvPad, 0);
}

// A segment from point `far` to point `near` with record k, then the record
// cleared.
void segment(module_instance* m, uint32_t w, uint32_t a, uint32_t b, uint32_t far,
             uint32_t near, uint32_t k) {
  guest_rec s{m, w};
  beam_point(m, w, far, a);
  beam_point(m, w, near, b);
  const uint32_t record = w + kSegmentRecords + kapu::kShotRecordBytes * k;
  func_8003430C(m, a, s.get(kRadius), b, s.get(kRadius), kapu::kHitSegmentFirst,
                kapu::kHitGroupPlayer0, s.get(kapu::kObjSlotId), record,
                s.get(kDamage) | kHitWordKind, 0, kapu::kShotLinkLow);
  clear_record(m, record);
}

void end(module_instance* m, uint32_t w) {
  Sound_call2(m, kEndSound, w + kObjPos);
  func_80031930(m, w);
}

}  // namespace

uint32_t Weapon_laser_aim(module_instance* m, uint32_t w);
uint32_t Weapon_laser_attack(module_instance* m, uint32_t w);
uint32_t Weapon_laser_wall_check(module_instance* m, uint32_t w);

// Starts the beam: 8 steps long, the level's lengths, radius and width,
// the weapon's damage; aimed, its model bound, its first segments.
uint32_t Weapon_laser_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kStateWord, 1);
  s.set(kOwnerWord, 0);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  const uint32_t b = load_u8(m, kLevel);
  s.set(kLength, kStartLength);
  s.set(kModelStep, int32_t(port::load_s8(m, kModelSteps + b)));
  s.set(kStepLength, int32_t(port::load_s8(m, kStepLengths + b)));
  s.set(kRadius, load_u32(m, kRadii + 4 * b));
  s.set(kWidth, int32_t(load_u32(m, kWidths + 4 * b)));
  s.set(kDamage, func_800375D4(m, kapu::kPl00Work, kWeapon));
  Weapon_laser_aim(m, w);
  s.set(kapu::kShotColour, kColour);
  func_8002F9C4(m, w, 0);
  for (uint32_t i = 0; i < kSegmentRecordsBytes; i += 4) store_u32(m, w + kSegmentRecords + i, 0);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  Weapon_laser_attack(m, w);
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A held frame: the beam grows by 8 up to 64; it ends when the button or
// the arm lets go or the energy is out; a wall on the last frame's line
// cuts it; then it is aimed anew and registered.
uint32_t Weapon_laser_hold(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  const uint32_t length = s.get(kLength);
  s.set(kLength, length < kFullLength ? length + kGrowth : kFullLength);
  if (Weapon_button_idle(m) != 0) {
    end(m, w);
    return 0;
  }
  const uint32_t wall = Weapon_laser_wall_check(m, w);
  if (wall != 0) s.set(kLength, wall);
  const int32_t energy = port::load_s16(m, kEnergy);
  if (energy == 0) {
    end(m, w);
    return 0;
  }
  if (energy != kapu::kWeaponEnergyUnlimited) store_u16(m, kEnergy, uint32_t(energy - 1));
  Weapon_laser_aim(m, w);
  Weapon_laser_attack(m, w);
  return 0;
}

// Aims the beam along the pitch and the player's facing, spinning its model
// a sixteenth of a turn a frame: the start 30 in front of the muzzle, the
// step vector, the model scaled to the width and the current length.
uint32_t Weapon_laser_aim(module_instance* m, uint32_t w) {
  fn_frame f(m, kAimFrameBytes);
  guest_rec s{m, w};
  const int32_t pitch = int32_t(func_80039B80(m));
  const int32_t heading = port::load_s16(m, kapu::kPl0Heading) & 0xFFF;
  const int32_t spin = int32_t((load_u16(m, kFrameCounter) & kSpinMask) << kSpinShift);
  const uint32_t dir = f.local(kAimDir);
  aim_direction_scaled(m, f.local(0), pitch, heading, spin, w + kapu::kShotMatrix,
                       kapu::kFixedOne, dir);
  guest_rec d{m, dir}, muzzle{m, kapu::kPl0WeaponPoint};
  const int32_t dx = d.get(kapu::kVecX), dy = d.get(kapu::kVecY), dz = d.get(kapu::kVecZ);
  s.set(kapu::kObjPos16X, int32_t((uint32_t(muzzle.get(kapu::kSvX)) << 16) +
                                  uint32_t(sext16(uint32_t(dx * kLeadFactor >> kLeadShift))) * 256));
  s.set(kapu::kObjPos16Y, int32_t((uint32_t(muzzle.get(kapu::kSvY)) << 16) +
                                  uint32_t(sext16(uint32_t(dy * kLeadFactor >> kLeadShift))) * 256));
  s.set(kapu::kObjPos16Z, int32_t((uint32_t(muzzle.get(kapu::kSvZ)) << 16) +
                                  uint32_t(sext16(uint32_t(dz * kLeadFactor >> kLeadShift))) * 256));
  shot_place(m, w, kapu::kShotDrawPos);
  shot_keep_previous(m, w);
  const int32_t step = s.get(kStepLength);
  s.set(kapu::kObjVelX, (dx * step) >> 4);
  s.set(kapu::kObjVelY, (dy * step) >> 4);
  s.set(kapu::kObjVelZ, (dz * step) >> 4);
  scale_matrix(m, f.local(kAimFactors), w + kapu::kShotMatrix, s.get(kWidth), s.get(kWidth),
               s.get(kModelStep) * int32_t(s.get(kLength)));
  return 0;
}

// The beam's segments: one per full group of eight steps (steps 8k + 1 to
// 8k + 6), then, with fewer than eight, a tail over the remaining steps.
uint32_t Weapon_laser_attack(module_instance* m, uint32_t w) {
  fn_frame f(m, 2 * kapu::kSvectorSize);
  const uint32_t a = f.local(0), b = f.local(kapu::kSvectorSize);
  const uint32_t length = guest_rec{m, w}.get(kLength);
  const uint32_t full = length / kStepsPerSegment;
  uint32_t k = 0;
  for (; k < full && k < kSegments; ++k)
    segment(m, w, a, b, kStepsPerSegment * k + kSegmentFar, kStepsPerSegment * k + kSegmentNear, k);
  const uint32_t rest = length % kStepsPerSegment;
  if (k < kSegments && rest != 0)
    segment(m, w, a, b, kStepsPerSegment * k + rest, kStepsPerSegment * k, k);
  return 0;
}

// The first step (1 to the length) whose move meets a wall, sparking at
// its start in every fourth frame; 0 when none does.
uint32_t Weapon_laser_wall_check(module_instance* m, uint32_t w) {
  fn_frame f(m, 2 * kapu::kSvectorSize);
  const uint32_t length = guest_rec{m, w}.get(kLength);
  const uint32_t a = f.local(0), b = f.local(kapu::kSvectorSize);
  for (uint32_t i = 1; i <= length; ++i) {
    beam_point(m, w, i - 1, a);
    beam_point(m, w, i, b);
    if (func_80049C54(m, b, a, kSizeRecord, kAnyWall) == 0) continue;
    if ((load_u16(m, kFrameCounter) & kSparkEvery) == 0) {
      const uint32_t e = func_80031618(m);
      if (e != 0) {
        guest_rec fx{m, e};
        fx.set(kapu::kObjFlags, kSparkFlags);
        fx.set(kapu::kObjClassSubtype, kSpark);
        copy_xyz(m, a, e + kSparkPos);
      }
    }
    return i;
  }
  return 0;
}

// 1 when a full segment's record holds kind bits from the last hit step;
// the tail's record is not looked at.
uint32_t Weapon_laser_touched(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t full = guest_rec{m, w}.get(kLength) / kStepsPerSegment;
  for (uint32_t k = 0; k < full; ++k)
    if (load_u32(m, w + kSegmentRecords + kapu::kShotRecordBytes * k) > kStruck) return 1;
  return 0;
}

}  // namespace q5_shl0d

using namespace q5_shl0d;

PORT_GAME_FILE(laser,
    PORT_FN(0x800D8840, Weapon_laser_start),
    PORT_FN(0x800D8988, Weapon_laser_hold),
    PORT_FN(0x800D8AB8, Weapon_laser_aim),
    PORT_FN(0x800D8D08, Weapon_laser_attack),
    PORT_FN(0x800D9010, Weapon_laser_wall_check),
    PORT_FN(0x800D91FC, Weapon_laser_touched))
