// The blade (special weapon 9): every shot request swings a blade held at
// the player's weapon arm. For 13 frames the blade follows the arm's matrix
// and registers a segment from its tip back to the arm, hitting whatever it
// sweeps through; in three frames a second segment reaches out in front of
// the player. In the fourth frame the swing releases a small flash ahead of
// the player and, from the weapon's stat-2 level 1 on, a blade wave that
// flies straight ahead until its life runs out or it hits, then fades.
// Three kinds of work share the main entry: blade (0), wave (1), flash (2).
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl09/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl09 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 9;
constexpr uint32_t kLevelByte = 0;          // K: picks every per-level table
constexpr uint32_t kWaveLevelByte = 2;      // the stat-2 level: a wave from 1 on
// Overlay data.
constexpr uint32_t kSizeRecord = 0x800D96F8;
constexpr uint32_t kWaveDamages = 0x800D9704;  // i32 per level
constexpr uint32_t kFlashFrames = 0x800D9724;  // 2 bytes per frame, 0 to 5
constexpr uint32_t kKinds = 0x800D9730;        // the routine of each kind
constexpr uint32_t kLengths = 0x800D9758;      // i32 per level: blade length factor
constexpr uint32_t kBladeSizes = 0x800D9778;   // i32 per level
constexpr uint32_t kGrowths = 0x800D9798;      // i32 length, i32 width per level
constexpr uint32_t kReachSizes = 0x800D97D8;   // i32 per level

// The kind byte +3 (its bit 7, the link mark, cleared by the main entry).
constexpr field<uint8_t> kKind = kapu::kShotMarks;
constexpr uint8_t kKindMask = 0x7F;
enum : uint8_t { kBlade = 0, kWave = 1, kFlash = 2 };

// Blade fields.
constexpr field<uint16_t> kSwingWord{14};  // +14 = 0 and +15 the swing counter
constexpr field<uint8_t> kSwing{15};
constexpr uint16_t kSwingStart = 0x0D00;   // 13 in +15
constexpr uint32_t kBladeRecord = kapu::kShotLinkTarget;  // +188: the blade segment's
constexpr uint32_t kReachRecord = kShotHitRecord;         // +196: the reach segment's
constexpr uint8_t kReleaseCount = 10, kLastCount = 1;
constexpr uint8_t kReachFirst = 8, kReachLast = 10;  // counts after the step with a reach

// Wave fields.
constexpr field<uint8_t> kFade{14};
constexpr field<int8_t> kFadeSigned{14};
constexpr field<uint8_t> kLife{15};
constexpr uint32_t kWaveAngles = 84;
constexpr field<int16_t> kWavePitch{84};
constexpr field<int16_t> kWaveHeading{86};
constexpr field<int16_t> kWaveRoll{88};
constexpr int16_t kWaveRollAngle = 1664;
constexpr uint8_t kFadeFrames = 4;
constexpr int32_t kWaveScale = 512;
constexpr int32_t kWaveSpeed = 50;       // world units a frame
constexpr int32_t kWaveLifeUnit = 50;    // stat 2 per frame of life
constexpr uint32_t kWaveFront = 8, kWaveBack = 92;
constexpr int32_t kFadeStep = 32;        // colour per channel and fade frame
constexpr int32_t kFadeDepthStep = 16, kFadeDepthBase = 256;
constexpr uint32_t kFadeColourMode = 0x02000000;

// Flash fields.
constexpr field<uint8_t> kFlashFrame{13};
constexpr uint8_t kFlashFrameCount = 6;
constexpr field<uint16_t> kSprMode0{136};
constexpr field<uint16_t> kSprMode1{138};
constexpr uint16_t kFlashMode0 = 0x002C, kFlashMode1 = 0x3D48;
constexpr uint32_t kFlashPrim = 0x2E808080;
constexpr uint8_t kFlashShow = 0x22;
constexpr field<uint32_t> kFlashSizeWord{152};
constexpr uint32_t kFlashSize = 0x000B0060;  // +152 = 96, +154 = 11
constexpr int32_t kFlashReach = 100;

constexpr uint32_t kColour = 0x02808080;
constexpr uint32_t kSwingSound = 302;
constexpr int32_t kUnit = 4096;

// The segments: blade word 0x28000000 | damage, wave 0x08000000 | damage;
// hit group 0x4000 whatever the owner.
constexpr uint32_t kBladeWordKind = 0x28000000, kWaveWordKind = 0x08000000;
constexpr uint32_t kGroup = 0x4000;
constexpr uint32_t kNoMapDamage = 0;

// The blade's tip: the axis x 5 (i16) << 8 x the length factor, about the
// muzzle point in 16.16.
constexpr int32_t kTipFactor = 5;
// The reach: 60 units of facing, points 2 x and 1 x that ahead, 80 up.
constexpr int32_t kReachStep = 60;
constexpr uint32_t kReachUp = 0x500000;

// Player 0's values the blade reads.
constexpr uint32_t kPl0ArmMatrix = kapu::kPl00Work + kapu::kPlWeaponMatrix;  // part 5

// Frames.
constexpr uint32_t kAimMatrix = kAimScratchBytes;
constexpr uint32_t kAimDir = kAimMatrix + kapu::kMatrixSize;
constexpr uint32_t kAimFrameBytes = kAimDir + kapu::kVectorSize;

int32_t level(module_instance* m) { return weapon_level(m, kWeapon, kLevelByte); }
// QUIRK: the signed level indexes the tables unchecked, as the console does.
int32_t table_i32(module_instance* m, uint32_t table, int32_t k) {
  return int32_t(load_u32(m, table + 4 * uint32_t(k)));
}
uint32_t damage(module_instance* m) { return func_800375D4(m, kapu::kPl00Work, kWeapon); }

}  // namespace

uint32_t Weapon_blade_pose_attack(module_instance* m, uint32_t w);
uint32_t Weapon_blade_reach_attack(module_instance* m, uint32_t w);
uint32_t Weapon_blade_wave_attack(module_instance* m, uint32_t n);
uint32_t Weapon_blade_wave_spawn(module_instance* m, uint32_t w);
uint32_t Weapon_blade_flash_spawn(module_instance* m, uint32_t w);
uint32_t Weapon_blade_follow_arm(module_instance* m, uint32_t w);
uint32_t Weapon_blade_aim_vector(module_instance* m, uint32_t out, uint32_t n);

namespace {

// A new work of the blade's class from the shot pool, of
// `kind`, released by the blade work `w`; 0 when none was free.
uint32_t release(module_instance* m, uint32_t w, uint8_t kind) {
  const uint32_t n = func_80031598(m);
  if (n == 0) return 0;
  guest_rec s{m, n}, b{m, w};
  s.set(kapu::kObjFlags, 1);
  s.set(kKind, kind);
  s.set(kapu::kObjClass, b.get(kapu::kObjClass));
  return n;
}

void set_owner(module_instance* m, uint32_t n, uint32_t w) {
  guest_rec{m, n}.set(kapu::kShotOwner, guest_rec{m, w}.get(kapu::kObjSlotId));
}

}  // namespace

// The main entry of every kind: clears the link mark and runs the kind's
// routine.
uint32_t Weapon_blade_main(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  s.set(kKind, s.get(kKind) & kKindMask);
  run_state(m, kKinds, w, kKind.offset);
  return 0;
}

// The swing's first frame: the blade at the arm, its model and first
// segment, the swing sound, 13 frames to go.
uint32_t Weapon_blade_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  clear_record(m, w + kShotHitRecord);
  clear_record(m, w + kapu::kShotLinkTarget);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  Weapon_blade_follow_arm(m, w);
  s.set(kapu::kShotColour, kColour);
  shot_keep_previous(m, w);
  func_8002F9C4(m, w, w + kKind.offset);
  Weapon_blade_pose_attack(m, w);
  Sound_call2(m, kSwingSound, w + kObjPos);
  s.set(kSwingWord, kSwingStart);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  return 0;
}

// A swing frame: the release of wave and flash at count 10, the end at
// count 1; otherwise the blade follows the arm and registers, with the
// reach segment while the new count is 8 to 10.
uint32_t Weapon_blade_swing(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  const uint8_t c = s.get(kSwing);
  s.set(kSwing, uint8_t(c - 1));
  if (c == kReleaseCount) {
    if (load_u8(m, kapu::weapon_level_addr(kWeapon, kWaveLevelByte)) != 0)
      Weapon_blade_wave_spawn(m, w);
    Weapon_blade_flash_spawn(m, w);
  } else if (c == kLastCount) {
    func_80031930(m, w);
    return 0;
  }
  shot_keep_previous(m, w);
  Weapon_blade_follow_arm(m, w);
  Weapon_blade_pose_attack(m, w);
  const uint8_t now = uint8_t(c - 1);
  if (now >= kReachFirst && now <= kReachLast) Weapon_blade_reach_attack(m, w);
  return 0;
}

// The wave's first frame: its model turned by the aim and the heading,
// velocity 50 units a frame along the facing, at the muzzle point; its life
// stat 2 / 50 frames.
uint32_t Weapon_blade_wave_start(module_instance* m, uint32_t n) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec s{m, n};
  clear_record(m, n + kShotHitRecord);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  s.set(kWavePitch, int32_t(func_80039B80(m)));
  s.set(kWaveHeading, load_s16(m, kapu::kPl0Heading));
  s.set(kWaveRoll, kWaveRollAngle);
  const uint32_t matrix = n + kapu::kShotMatrix;
  RotMatrixYXZ(m, n + kWaveAngles, matrix);
  scale_matrix(m, f.local(0), matrix, kWaveScale, kWaveScale, kWaveScale);
  Weapon_blade_aim_vector(m, n + kapu::kShotVel, kWaveSpeed);

  guest_rec g{m, kapu::kPl0WeaponPoint};
  s.set(kapu::kObjPos16X, int32_t(uint32_t(g.get(kapu::kSvX)) << 16));
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(g.get(kapu::kSvY)) << 16));
  s.set(kapu::kObjPos16Z, int32_t(uint32_t(g.get(kapu::kSvZ)) << 16));
  copy8(m, kapu::kPl0WeaponPoint, n + kapu::kShotDrawPos);
  copy8(m, kapu::kPl0WeaponPoint, n + kObjPos);
  s.set(kapu::kShotColour, kColour);
  copy8(m, kapu::kPl0WeaponPoint, n + kapu::kObjPrevPos);
  copy8(m, n + kapu::kObjPos16, n + kapu::kObjPrevPos16);
  copy8(m, n + kapu::kObjPos16 + 8, n + kapu::kObjPrevPos16 + 8);
  func_8002F9C4(m, n, n + kKind.offset);
  Weapon_blade_wave_attack(m, n);
  s.set(kFade, kFadeFrames);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  // QUIRK: a stat 2 below 50 gives life 0, which the 8-bit count wraps to
  // 255 frames of flight; kept as the game's data meets it.
  s.set(kLife, uint8_t(int32_t(func_80037634(m, kapu::kPl00Work, kWeapon)) / kWaveLifeUnit));
  return 0;
}

// A wave flight frame: to the fade when the life runs out or on a hit or
// map contact; otherwise it moves and registers.
uint32_t Weapon_blade_wave_fly(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec s{m, n};
  s.set(kLife, uint8_t(s.get(kLife) - 1));
  if (s.get(kLife) == 0 || func_80037694(m, n, kNoMapDamage) != 0) {
    s.set(kapu::kObjState, 2);
    return 0;
  }
  shot_keep_previous(m, n);
  shot_move(m, n);
  shot_place(m, n, kapu::kShotDrawPos);
  Weapon_blade_wave_attack(m, n);
  return 0;
}

// A fade frame: darker by 32 a channel and thinner each frame; freed after
// the fourth. No move, no attack.
uint32_t Weapon_blade_wave_fade(module_instance* m, uint32_t n) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec s{m, n};
  const int32_t fade = s.get(kFadeSigned);
  const uint32_t c = uint32_t(kFadeStep * fade);
  s.set(kapu::kShotColour, kFadeColourMode | (c << 16) | (c << 8) | c);
  const uint32_t matrix = n + kapu::kShotMatrix;
  RotMatrixYXZ(m, n + kWaveAngles, matrix);
  scale_matrix(m, f.local(0), matrix, kWaveScale, kWaveScale,
               kFadeDepthStep * fade + kFadeDepthBase);
  s.set(kFade, uint8_t(s.get(kFade) - 1));
  if (s.get(kFade) == 0) func_80031930(m, n);
  return 0;
}

// The flash's first frame: its sprite record and frame 0.
uint32_t Weapon_blade_flash_start(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec s{m, n};
  s.set(kSprMode0, kFlashMode0);
  s.set(kSprMode1, kFlashMode1);
  s.set(kapu::kShotSprPrim, kFlashPrim);
  s.set(kFlashFrame, 0);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kFlashShow);
  s.set(kapu::kShotSprU, load_u8(m, kFlashFrames));
  s.set(kapu::kShotSprV, load_u8(m, kFlashFrames + 1));
  s.set(kFlashSizeWord, kFlashSize);
  return 0;
}

// A flash frame: the next of frames 0 to 5, freed at the sixth.
uint32_t Weapon_blade_flash_step(module_instance* m, uint32_t n) {
  fn_frame f(m);
  guest_rec s{m, n};
  s.set(kFlashFrame, uint8_t(s.get(kFlashFrame) + 1));
  if (s.get(kFlashFrame) == kFlashFrameCount) {
    func_80031930(m, n);
    return 0;
  }
  const uint32_t pair = kFlashFrames + 2 * s.get(kFlashFrame);
  s.set(kapu::kShotSprU, load_u8(m, pair));
  s.set(kapu::kShotSprV, load_u8(m, pair + 1));
  return 0;
}

// The blade segment: the model takes the arm's rotation, the tip lies
// 80 x A[K] along its axis from the muzzle point; the model grows by the
// level's growth; a segment from the tip to the muzzle point of size S[K].
uint32_t Weapon_blade_pose_attack(module_instance* m, uint32_t w) {
  constexpr uint32_t kArm = 0, kFactors = kArm + kapu::kMatrixSize;
  constexpr uint32_t kAxisIn = kFactors + kapu::kVectorSize;
  constexpr uint32_t kAxis = kAxisIn + kapu::kSvectorSize;
  constexpr uint32_t kTip = kAxis + kapu::kVectorSize;
  fn_frame f(m, kTip + kapu::kSvectorSize);
  const int32_t k = level(m);
  const uint32_t d = damage(m);
  for (uint32_t i = 0; i < kapu::kMatrixSize; i += 4)
    store_u32(m, f.local(kArm) + i, load_u32(m, kPl0ArmMatrix + i));
  const uint32_t matrix = w + kapu::kShotMatrix;
  for (uint32_t i = 0; i < kapu::kMatrixSize; i += 4) store_u32(m, matrix + i, 0);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, matrix + 8 * i, uint32_t(kUnit));
  scale_matrix(m, f.local(kFactors), matrix, kUnit, kUnit, kUnit);
  MulMatrix2(m, f.local(kArm), matrix);
  guest_rec in{m, f.local(kAxisIn)};
  in.set(kapu::kSvX, 0);
  in.set(kapu::kSvY, kUnit);
  in.set(kapu::kSvZ, 0);
  ApplyMatrix(m, matrix, f.local(kAxisIn), f.local(kAxis));

  guest_rec a{m, f.local(kAxis)}, p{m, kapu::kPl0WeaponPoint}, t{m, f.local(kTip)};
  const uint32_t length = uint32_t(table_i32(m, kLengths, k));
  auto tip = [&](int32_t axis, int32_t point) {
    const uint32_t v = (uint32_t(int16_t(axis * kTipFactor)) << 8) * length +
                       (uint32_t(point) << 16);
    return int32_t(v) >> 16;
  };
  t.set(kapu::kSvX, tip(a.get(kapu::kVecX), p.get(kapu::kSvX)));
  t.set(kapu::kSvY, tip(a.get(kapu::kVecY), p.get(kapu::kSvY)));
  t.set(kapu::kSvZ, tip(a.get(kapu::kVecZ), p.get(kapu::kSvZ)));

  const int32_t grow_length = table_i32(m, kGrowths, 2 * k);
  const int32_t grow_width = table_i32(m, kGrowths, 2 * k + 1);
  scale_matrix(m, f.local(kFactors), matrix, kUnit + grow_width, kUnit + grow_length,
               kUnit + grow_width);
  const uint32_t size = uint32_t(table_i32(m, kBladeSizes, k));
  shot_segment(m, w, f.local(kTip), size, w + kObjPos, size, kGroup, w + kBladeRecord,
               d | kBladeWordKind);
  clear_record(m, w + kBladeRecord);
  return 0;
}

// The reach segment: 120 and 60 units ahead of the player along the
// facing, 80 up, of size R[K].
uint32_t Weapon_blade_reach_attack(module_instance* m, uint32_t w) {
  constexpr uint32_t kFacing = 0, kNear = kFacing + kapu::kSvectorSize;
  constexpr uint32_t kFar = kNear + kapu::kSvectorSize;
  fn_frame f(m, kFar + kapu::kSvectorSize);
  const uint32_t r = uint32_t(table_i32(m, kReachSizes, level(m)));
  guest_rec pl{m, kapu::kPl0Pos16};
  const uint32_t x = uint32_t(pl.get(kapu::kVecX)), y = uint32_t(pl.get(kapu::kVecY)),
                 z = uint32_t(pl.get(kapu::kVecZ));
  const uint32_t d = damage(m);
  Weapon_blade_aim_vector(m, f.local(kFacing), kReachStep);
  guest_rec v{m, f.local(kFacing)}, q1{m, f.local(kFar)}, q2{m, f.local(kNear)};
  const uint32_t fx = uint32_t(int32_t(v.get(kapu::kSvX))),
                 fy = uint32_t(int32_t(v.get(kapu::kSvY))),
                 fz = uint32_t(int32_t(v.get(kapu::kSvZ)));
  auto high = [](uint32_t v) { return int32_t(v) >> 16; };
  q1.set(kapu::kSvX, high(x + fx * 512));
  q1.set(kapu::kSvY, high(y + fy * 512 - kReachUp));
  q1.set(kapu::kSvZ, high(z + fz * 512));
  q2.set(kapu::kSvX, high(x + fx * 256));
  q2.set(kapu::kSvY, high(y + fy * 256 - kReachUp));
  q2.set(kapu::kSvZ, high(z + fz * 256));
  shot_segment(m, w, f.local(kFar), r, f.local(kNear), r, kGroup, w + kReachRecord,
               d | kBladeWordKind);
  clear_record(m, w + kReachRecord);
  return 0;
}

// The wave's segment: size 8 here, 92 at the previous position; its damage
// by level.
uint32_t Weapon_blade_wave_attack(module_instance* m, uint32_t n) {
  fn_frame f(m);
  const uint32_t hit = uint32_t(table_i32(m, kWaveDamages, level(m))) | kWaveWordKind;
  shot_segment(m, n, n + kObjPos, kWaveFront, n + kapu::kObjPrevPos, kWaveBack, kGroup,
               n + kShotHitRecord, hit);
  clear_record(m, n + kShotHitRecord);
  return 0;
}

// Releases a blade wave from the blade work `w`; none when the pool is full.
uint32_t Weapon_blade_wave_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t n = release(m, w, kWave);
  if (n != 0) set_owner(m, n, w);
  return 0;
}

// Releases the flash 100 units ahead of the player's model point; none
// when the pool is full.
uint32_t Weapon_blade_flash_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec h{m, kapu::kPl0ModelPoint}, v{m, f.local(0)};
  Weapon_blade_aim_vector(m, f.local(0), kFlashReach);
  const uint32_t n = release(m, w, kFlash);
  if (n == 0) return 0;
  guest_rec s{m, n};
  s.set(kapu::kShotSprZ, h.get(kapu::kSvZ) + (v.get(kapu::kSvZ) >> 8));
  s.set(kapu::kShotSprY, h.get(kapu::kSvY) + (v.get(kapu::kSvY) >> 8));
  s.set(kapu::kShotSprX, h.get(kapu::kSvX) + (v.get(kapu::kSvX) >> 8));
  set_owner(m, n, w);
  return 0;
}

// The blade at player 0's muzzle point: its position, draw copy and 16.16
// position.
uint32_t Weapon_blade_follow_arm(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w}, p{m, kapu::kPl0WeaponPoint}, c{m, w + kapu::kShotDrawPos};
  const int32_t x = p.get(kapu::kSvX), y = p.get(kapu::kSvY), z = p.get(kapu::kSvZ);
  c.set(kapu::kSvX, x);
  s.set(kapu::kObjPosX, x);
  c.set(kapu::kSvY, y);
  s.set(kapu::kObjPosY, y);
  c.set(kapu::kSvZ, z);
  s.set(kapu::kObjPosZ, z);
  s.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  s.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  return 0;
}

// The facing (the aim's pitch, player 0's heading) as an i16 vector of
// length n x 256 at `out`.
uint32_t Weapon_blade_aim_vector(module_instance* m, uint32_t out, uint32_t n) {
  fn_frame f(m, kAimFrameBytes);
  aim_direction_scaled(m, f.local(0), int32_t(func_80039B80(m)), load_s16(m, kapu::kPl0Heading),
                       0, f.local(kAimMatrix), kUnit, f.local(kAimDir));
  guest_rec a{m, f.local(kAimDir)}, o{m, out};
  o.set(kapu::kSvX, int32_t(n * uint32_t(a.get(kapu::kVecX))) >> 4);
  o.set(kapu::kSvY, int32_t(n * uint32_t(a.get(kapu::kVecY))) >> 4);
  o.set(kapu::kSvZ, int32_t(n * uint32_t(a.get(kapu::kVecZ))) >> 4);
  return 0;
}

}  // namespace q5_shl09

using namespace q5_shl09;

PORT_GAME_FILE(blade,
    PORT_FN(0x800D8804, Weapon_blade_main),
    PORT_FN(0x800D8884, Weapon_blade_start),
    PORT_FN(0x800D896C, Weapon_blade_swing),
    PORT_FN(0x800D8A98, Weapon_blade_wave_start),
    PORT_FN(0x800D8C64, Weapon_blade_wave_fly),
    PORT_FN(0x800D8D68, Weapon_blade_wave_fade),
    PORT_FN(0x800D8E68, Weapon_blade_flash_start),
    PORT_FN(0x800D8EDC, Weapon_blade_flash_step),
    PORT_FN(0x800D8F50, Weapon_blade_pose_attack),
    PORT_FN(0x800D922C, Weapon_blade_reach_attack),
    PORT_FN(0x800D9398, Weapon_blade_wave_attack),
    PORT_FN(0x800D942C, Weapon_blade_wave_spawn),
    PORT_FN(0x800D947C, Weapon_blade_flash_spawn),
    PORT_FN(0x800D9570, Weapon_blade_follow_arm),
    PORT_FN(0x800D9608, Weapon_blade_aim_vector))
