// The homing shot (special weapon 8): one small model shot per shot request
// that trails four shaded lines. Fired at a target, it turns toward the
// target's latest hit volume by at most 15 degrees a frame; without one, or
// once the target shows none, it flies straight. Its speed comes from its
// level; it ends with a spark on the first enemy, wall or solid object it
// touches, silently when its life runs out.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl08/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl08 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 8;
// Overlay data: the collision-size record, the speed per level (u16), the
// spark size per level (u8) and the trail's five colours c0..c4.
constexpr uint32_t kSizeRecord = 0x800D90CC;
constexpr uint32_t kSpeeds = 0x800D90D8;
constexpr uint32_t kSparkSizes = 0x800D90F0;
constexpr uint32_t kTrailColours = 0x800D90F8;
constexpr uint32_t kSparkLevelByte = 0, kSpeedLevelByte = 2;

// The trail's history: the four previous positions (8 bytes each), newest
// first.
constexpr uint32_t kHistory = 212;
constexpr uint32_t kHistoryDepth = 4;
constexpr uint32_t kHistoryStride = 8;
constexpr uint32_t history(uint32_t k) { return kHistory + kHistoryStride * k; }

constexpr uint32_t kColour = 0x00808080;
constexpr int32_t kModelScale = 512;  // the model at 1/8
// The start's scatter: each angle moves by 2 (rand & 7) - 8.
constexpr uint32_t kScatterMask = 7;
constexpr int32_t kScatterBase = -8;

// Steering: the vector to the target is shortened by 4 when a component
// lies beyond +-26750; the turn is limited to 15 degrees (sine 1060 in 4.12,
// cosine x 2^28).
constexpr int32_t kReach = 26750;
constexpr int32_t kFarShift = 2;
constexpr uint32_t kTurnSine = 1060;
constexpr uint32_t kTurnCosine = 0x0F746EA4;
constexpr int32_t kSpeedScale = 16;  // a unit direction x L x 16 is L units a frame

constexpr uint32_t kMapDamage = 32;
constexpr uint32_t kStartSound = 301;
constexpr uint32_t kSegmentSize = 48;
constexpr uint32_t kHitKind = 0x88000000;

// A trail line: a semi-transparent two-colour shaded line (code 0x52).
constexpr field<uint32_t> kLineNewXY{0};
constexpr field<uint32_t> kLineNewColour{4};
constexpr field<uint32_t> kLineOldXY{8};
constexpr field<uint32_t> kLineOldColour{12};
constexpr field<uint32_t> kLineDepths{16};  // older z low, newer z high
constexpr field<uint32_t> kLineDrawMode{24};
constexpr uint32_t kLineCode = 0x52000000;
constexpr uint32_t kLineMode = 0xE1000020;

// Frames: the aim's scratch, direction and the scale's factors; the
// steering's target vector, unit vector and result; the segment's far end.
constexpr uint32_t kStartDir = kAimScratchBytes;
constexpr uint32_t kStartScale = kStartDir + kapu::kVectorSize;
constexpr uint32_t kStartFrameBytes = kStartScale + kapu::kVectorSize;
constexpr uint32_t kSteerTarget = 0;
constexpr uint32_t kSteerUnit = kSteerTarget + kapu::kVectorSize;
constexpr uint32_t kSteerOut = kSteerUnit + kapu::kSvectorSize;
constexpr uint32_t kFlyFrameBytes = kSteerOut + kapu::kSvectorSize;
constexpr uint32_t kAttackFrameBytes = kapu::kSvectorSize;

bool linked(module_instance* m, uint32_t w) {
  return (guest_rec{m, w}.get(kapu::kShotMarks) & kapu::kShotLinked) != 0;
}

// Gives back the link slot and flies on without a target.
void drop_link(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kapu::kShotMarks, 0);
}

// Frees the shot and gives back its link slot when it holds one.
void end_shot(module_instance* m, uint32_t w) {
  func_80031930(m, w);
  if (linked(m, w)) func_800354E0(m, guest_rec{m, w}.get(kapu::kShotLinkSlot));
}

bool no_target_point(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  return s.get(kapu::kShotTargetXY) == 0 && s.get(kapu::kShotTargetZ) == 0;
}

// Turns the direction +68 toward the target's point, seen from `from`, by
// at most 15 degrees.
void steer(module_instance* m, uint32_t frame, uint32_t w, uint32_t from) {
  guest_rec s{m, w}, h{m, from};
  const uint32_t n = s.get(kapu::kShotTargetXY), z = s.get(kapu::kShotTargetZ);
  int32_t t[3] = {sext16(n) - h.get(kapu::kSvX), (int32_t(n) >> 16) - h.get(kapu::kSvY),
                  sext16(z) - h.get(kapu::kSvZ)};
  bool far = false;
  for (int32_t v : t) far = far || v < -kReach || v > kReach;
  if (far)
    for (int32_t& v : t) v >>= kFarShift;
  guest_rec tv{m, frame + kSteerTarget};
  tv.set(kapu::kVecX, t[0]);
  tv.set(kapu::kVecY, t[1]);
  tv.set(kapu::kVecZ, t[2]);
  VectorNormalS(m, frame + kSteerTarget, frame + kSteerUnit);
  // QUIRK: the turn's side vector is not unit length, so a 40-degree gap
  // takes five frames.
  func_80033F04(m, frame + kSteerOut, frame + kSteerUnit, w + kapu::kObjVel, kTurnSine,
                kTurnCosine);
  copy_xyz(m, frame + kSteerOut, w + kapu::kObjVel);
}

}  // namespace

uint32_t Weapon_homing_attack(module_instance* m, uint32_t w);
uint32_t Weapon_homing_spark_spawn(module_instance* m, uint32_t w);
uint32_t Weapon_homing_trail_draw(module_instance* m, uint32_t w);

// Starts the shot a little scattered around the aim, its model at 1/8
// facing that way, its trail's history at the start position and its life
// stat 2; a link whose target showed no volume this frame is dropped (the
// slot it holds otherwise stays taken).
uint32_t Weapon_homing_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  clear_record(m, w + kShotHitRecord);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);

  const int32_t pitch = int32_t(func_80039B80(m));
  const uint32_t r1 = rand(m);
  const int32_t heading = s.get(kapu::kShotHeading);
  const uint32_t r2 = rand(m);
  const uint32_t dir = f.local(kStartDir);
  aim_direction(m, f.local(0), pitch + 2 * int32_t(r1 & kScatterMask) + kScatterBase,
                (heading & 0xFFF) + 2 * int32_t(r2 & kScatterMask) + kScatterBase, 0,
                w + kapu::kShotMatrix, dir);
  guest_rec d{m, dir};
  s.set(kapu::kObjVelX, d.get(kapu::kVecX));
  s.set(kapu::kObjVelY, d.get(kapu::kVecY));
  s.set(kapu::kObjVelZ, d.get(kapu::kVecZ));
  scale_matrix(m, f.local(kStartScale), w + kapu::kShotMatrix, kModelScale, kModelScale,
               kModelScale);

  shot_place(m, w, kapu::kShotDrawPos);
  s.set(kapu::kShotContact, 0);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotAccelXY, 0);
  copy8(m, w + kapu::kObjPos16, w + kapu::kObjPrevPos16);
  copy8(m, w + kapu::kObjPos16 + 8, w + kapu::kObjPrevPos16 + 8);
  for (uint32_t k = kHistoryDepth; k-- > 0;) copy8(m, w + kObjPos, w + history(k));
  copy8(m, w + kObjPos, w + kapu::kObjPrevPos);

  s.set(kapu::kShotColour, kColour);
  func_8002F9C4(m, w, 0);
  if (linked(m, w) && no_target_point(m, w)) drop_link(m, w);
  s.set(kapu::kShotLife, func_80037634(m, kapu::kPl00Work, kWeapon));
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Weapon_homing_attack(m, w);
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A flight frame: a touch ends the shot with a spark (the frame still moves
// it, registers its segment and draws its trail); the end of its life frees
// it where it is. A linked shot turns toward its target's point, or drops
// the link when the target showed none; then it moves at its level's speed.
uint32_t Weapon_homing_fly(module_instance* m, uint32_t w) {
  fn_frame f(m, kFlyFrameBytes);
  guest_rec s{m, w};
  if (shot_touched(m, w, kMapDamage)) {
    // QUIRK: the freed shot flies this frame to its end: it moves, registers
    // and draws once more, and a life that ends in the same frame frees it
    // and gives back its slot a second time (which changes nothing).
    end_shot(m, w);
    Weapon_homing_spark_spawn(m, w);
  }
  shot_keep_previous(m, w);
  for (uint32_t k = kHistoryDepth - 1; k > 0; --k) copy8(m, w + history(k - 1), w + history(k));
  copy8(m, w + kapu::kObjPrevPos, w + history(0));

  const uint32_t life = s.get(kapu::kShotLife);
  s.set(kapu::kShotLife, life - 1);
  if (life == 0) {
    end_shot(m, w);
    return 0;
  }

  if (linked(m, w)) {
    if (no_target_point(m, w)) drop_link(m, w);
    else steer(m, f.local(0), w, w + kapu::kObjPrevPos);
  }

  // QUIRK: the signed level byte indexes the speeds unchecked.
  const uint32_t speed =
      load_u16(m, kSpeeds + 2 * uint32_t(weapon_level(m, kWeapon, kSpeedLevelByte)));
  const uint32_t step = speed * kSpeedScale;
  s.set(kapu::kObjPos16X, uint32_t(s.get(kapu::kObjPos16X)) + uint32_t(s.get(kapu::kObjVelX)) * step);
  s.set(kapu::kObjPos16Y, uint32_t(s.get(kapu::kObjPos16Y)) + uint32_t(s.get(kapu::kObjVelY)) * step);
  s.set(kapu::kObjPos16Z, uint32_t(s.get(kapu::kObjPos16Z)) + uint32_t(s.get(kapu::kObjVelZ)) * step);
  shot_place(m, w, kapu::kShotDrawPos);
  Weapon_homing_attack(m, w);
  Weapon_homing_trail_draw(m, w);
  return 0;
}

// Registers the segment from here back to the previous position, size 48 at
// both ends, with weapon 8's damage.
uint32_t Weapon_homing_attack(module_instance* m, uint32_t w) {
  fn_frame f(m, kAttackFrameBytes);
  guest_rec s{m, w}, v{m, f.local(0)};
  v.set(kapu::kSvX, s.get(kapu::kObjPrevPosX));
  v.set(kapu::kSvY, s.get(kapu::kObjPrevPosY));
  v.set(kapu::kSvZ, s.get(kapu::kObjPrevPosZ));
  v.set(kapu::kSvPad, 0);
  shot_segment(m, w, w + kObjPos, kSegmentSize, v.addr, kSegmentSize, shot_group(m, w),
               w + kShotHitRecord, kHitKind | func_800375D4(m, kapu::kPl00Work, kWeapon));
  return 0;
}

// The impact spark where the shot is, its size by level (none when the
// 72-byte pool is full).
uint32_t Weapon_homing_spark_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  // QUIRK: the signed level byte indexes the sizes unchecked.
  burst_setup(m, e,
              load_u8(m, kSparkSizes + uint32_t(weapon_level(m, kWeapon, kSparkLevelByte))));
  copy_xyz(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

// Four shaded lines from the shot back through its previous positions,
// fading from colour c(k+1) to ck; a line without a free primitive is left
// out.
uint32_t Weapon_homing_trail_draw(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t newer = w + kObjPos;
  for (uint32_t k = 0; k < kHistoryDepth; ++k) {
    const uint32_t older = w + history(k);
    const uint32_t p = func_8002D4B8(m);
    if (p != 0) {
      guest_rec line{m, p}, a{m, newer}, b{m, older};
      line.set(kLineNewXY, load_u32(m, newer));
      line.set(kLineNewColour, load_u32(m, kTrailColours + 4 * (k + 1)) | kLineCode);
      line.set(kLineOldXY, load_u32(m, older));
      line.set(kLineOldColour, load_u32(m, kTrailColours + 4 * k));
      line.set(kLineDepths, (uint32_t(a.get(kapu::kSvZ)) << 16) | (b.get(kapu::kSvZ) & 0xFFFF));
      line.set(kLineDrawMode, kLineMode);
    }
    newer = older;
  }
  return 0;
}

}  // namespace q5_shl08

using namespace q5_shl08;

PORT_GAME_FILE(homing_shot,
    PORT_FN(0x800D8854, Weapon_homing_start),
    PORT_FN(0x800D8AE0, Weapon_homing_fly),
    PORT_FN(0x800D8E38, Weapon_homing_attack),
    PORT_FN(0x800D8F0C, Weapon_homing_spark_spawn),
    PORT_FN(0x800D8F98, Weapon_homing_trail_draw))
