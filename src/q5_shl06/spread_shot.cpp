// The spread shot (special weapon 6): every shot request fires a fan of
// sprite pellets, one along the aim and one, two or three pairs to its
// sides. Each pellet is thrown slightly upward, falls under gravity, cycles
// through six sprite frames and ends with a spark on the first enemy, wall
// or solid object it touches, or silently after 90 frames of flight.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl06/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl06 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 6;
constexpr uint32_t kSparkLevel = 0, kPairsLevel = 4;
// Overlay data: the collision-size record and the six sprite frames (the
// low bytes of an entry's two words go to +150 and +151).
constexpr uint32_t kSizeRecord = 0x800D9090;
constexpr uint32_t kFrameTable = 0x800D909C;
constexpr uint32_t kFrameEntrySize = 8;
constexpr uint32_t kFrames = 6;

constexpr field<uint8_t> kFrame{9};
constexpr field<uint8_t> kAge = kapu::kShotLife;
constexpr field<int16_t> kPrevMark = kapu::kShotPrevKind;  // +50
constexpr uint16_t kMark = 0x4208;
constexpr field<uint16_t> kSprModeA{136}, kSprModeB{138};
constexpr uint16_t kModeA = 0x000E, kModeB = 0x3D48;
constexpr uint32_t kPrim = 0x2C808080;
constexpr int16_t kSize = 24;

// The throw: 16 to 31 angle units above the pitch; speed stat 2 plus 0 to
// 31; side pairs 128, 256, 384 out, each pushed 0 to 31 further.
constexpr uint32_t kRiseMask = 15;
constexpr int32_t kRiseBase = 16;
constexpr uint32_t kSpeedJitter = 31;
constexpr uint32_t kHeadingJitter = 31;
constexpr int32_t kPairSpread = 128;
constexpr int32_t kPairs = 3;
constexpr int32_t kSides[] = {1, -1};  // each pair: the higher heading first
constexpr uint32_t kLastAge = 90;
constexpr int32_t kMaxSpark = 2;

constexpr uint32_t kSegmentSize = 32;
constexpr uint32_t kHitWordKind = 0x88000000;
constexpr uint32_t kMapDamage = 32;
constexpr uint32_t kStartSound = 298;

// The frame of the setup: the aim's scratch, its matrix and direction.
constexpr uint32_t kAimMatrix = kAimScratchBytes;
constexpr uint32_t kAimDir = kAimMatrix + kapu::kMatrixSize;
constexpr uint32_t kSetupFrameBytes = kAimDir + kapu::kVectorSize;

// Sprite frame k's two bytes.
void show_frame(module_instance* m, guest_rec s, uint32_t k) {
  const uint32_t entry = kFrameTable + kFrameEntrySize * k;
  s.set(kapu::kShotSprU, load_u8(m, entry));
  s.set(kapu::kShotSprV, load_u8(m, entry + 4));
}

}  // namespace

uint32_t Weapon_spread_attack(module_instance* m, uint32_t w);
uint32_t Weapon_spread_spark_spawn(module_instance* m, uint32_t w);
uint32_t Weapon_spread_pellet_copy(module_instance* m, uint32_t c, uint32_t n);
uint32_t Weapon_spread_pellet_setup(module_instance* m, uint32_t w, uint32_t pitch,
                                    uint32_t heading);

// Starts the fan: the spawned work becomes the centre pellet along the
// heading; each side pellet takes a further work of the pool (skipped when
// none is free), one pair at level 0, two at 1, three at 2 or more.
uint32_t Weapon_spread_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  const uint32_t pitch = func_80039B80(m);
  Weapon_spread_pellet_setup(m, w, pitch, uint32_t(s.get(kapu::kShotHeading)));
  const int32_t level = weapon_level(m, kWeapon, kPairsLevel);
  for (int32_t pair = 1; pair <= kPairs; ++pair) {
    if (pair > 1 && level < pair - 1) break;
    for (int32_t side : kSides) {
      const uint32_t n = func_80031598(m);
      if (n == 0) continue;
      Weapon_spread_pellet_copy(m, w, n);
      const uint32_t r = rand(m);
      Weapon_spread_pellet_setup(
          m, n, pitch,
          uint32_t(s.get(kapu::kShotHeading) + int32_t(r & kHeadingJitter) + side * pair * kPairSpread));
    }
  }
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A side pellet takes the centre's class, owner, position and heading.
uint32_t Weapon_spread_pellet_copy(module_instance* m, uint32_t c, uint32_t n) {
  fn_frame f(m);
  guest_rec from{m, c}, to{m, n};
  to.set(kapu::kObjFlags, 1);
  to.set(kapu::kObjClass, from.get(kapu::kObjClass));
  to.set(kapu::kShotOwner, from.get(kapu::kShotOwner));
  for (uint32_t i = 0; i < 24; i += 4)
    store_u32(m, n + kObjPos + i, load_u32(m, c + kObjPos + i));
  to.set(kapu::kShotHeading, from.get(kapu::kShotHeading));
  return 0;
}

// Throws a pellet: 16 to 31 units above the pitch along heading h, at stat
// 2 plus 0 to 31 world units a frame, falling by 512 a frame; frame 0 of the
// sprite; the first segment.
uint32_t Weapon_spread_pellet_setup(module_instance* m, uint32_t w, uint32_t pitch,
                                    uint32_t heading) {
  fn_frame f(m, kSetupFrameBytes);
  guest_rec s{m, w};
  clear_record(m, w + kShotHitRecord);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowSprite);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  const uint32_t r1 = rand(m);
  const uint32_t dir = f.local(kAimDir);
  aim_direction(m, f.local(0), int32_t(pitch) - int32_t(r1 & kRiseMask) - kRiseBase,
                int32_t(heading & 0xFFF), 0, f.local(kAimMatrix), dir);
  guest_rec d{m, dir};
  const int32_t dx = sext16(uint32_t(d.get(kapu::kVecX)));
  const int32_t dy = sext16(uint32_t(d.get(kapu::kVecY)));
  const int32_t dz = sext16(uint32_t(d.get(kapu::kVecZ)));
  int32_t speed = int32_t(func_80037634(m, kapu::kPl00Work, kWeapon));
  speed += int32_t(rand(m) & kSpeedJitter);

  s.set(kSprModeA, kModeA);
  s.set(kSprModeB, kModeB);
  s.set(kapu::kShotSprPrim, kPrim);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotAccelXY, kapu::kShotGravity);
  s.set(kapu::kShotDirX, dx);
  s.set(kapu::kShotDirY, dy);
  s.set(kapu::kShotDirZ, dz);
  s.set(kapu::kSvPad.within(kapu::kShotDir), 0);
  shot_place(m, w, kapu::kShotSprPos);
  s.set(kapu::kObjVelX, int32_t(uint32_t(speed) * uint32_t(dx)) >> 4);
  s.set(kapu::kObjVelY, int32_t(uint32_t(speed) * uint32_t(dy)) >> 4);
  s.set(kapu::kObjVelZ, int32_t(uint32_t(speed) * uint32_t(dz)) >> 4);
  shot_keep_previous(m, w);
  show_frame(m, s, 0);
  s.set(kFrame, 0);
  s.set(kAge, 0);
  s.set(kapu::kShotSprSize, kSize);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  s.set(kapu::kShotKind, kMark);
  s.set(kPrevMark, kMark);
  Weapon_spread_attack(m, w);
  return 0;
}

// A pellet's flight frame: a spark on a hit, a map or a solid contact;
// freed silently at age 90; otherwise falls, moves, registers and shows its
// next sprite frame.
uint32_t Weapon_spread_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (shot_touched(m, w, kMapDamage)) {
    Weapon_spread_spark_spawn(m, w);
    func_80031930(m, w);
    return 0;
  }
  s.set(kapu::kShotContact, 0);
  shot_keep_previous(m, w);
  s.set(kapu::kObjVelX, s.get(kapu::kObjVelX) + s.get(kapu::kShotAccelX));
  s.set(kapu::kObjVelY, s.get(kapu::kObjVelY) + s.get(kapu::kShotAccelY));
  s.set(kapu::kObjVelZ, s.get(kapu::kObjVelZ) + s.get(kapu::kShotAccelZ));
  const uint32_t age = s.get(kAge);
  s.set(kAge, age + 1);
  if (age >= kLastAge) {
    func_80031930(m, w);
    return 0;
  }
  s.set(kapu::kShotSprPrim, kPrim);
  shot_move(m, w);
  shot_place(m, w, kapu::kShotSprPos);
  Weapon_spread_attack(m, w);
  const uint32_t next = s.get(kFrame) + 1;
  s.set(kFrame, next < kFrames ? next : 0);
  show_frame(m, s, s.get(kFrame));
  return 0;
}

// The spark: a common burst effect (class 0x80, subtype 2) at the pellet,
// its size the stat-0 level capped at 2.
uint32_t Weapon_spread_spark_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  const int32_t level = weapon_level(m, kWeapon, kSparkLevel);
  burst_setup(m, e, uint32_t(level < kMaxSpark ? level : kMaxSpark));
  copy8(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

// Registers the pellet's segment from where it is back to where it was.
uint32_t Weapon_spread_attack(module_instance* m, uint32_t w) {
  fn_frame f(m);
  shot_back_segment(m, w, kSegmentSize, kHitWordKind | func_800375D4(m, kapu::kPl00Work, kWeapon));
  return 0;
}

// An empty routine of the module that nothing calls.
uint32_t Weapon_spread_none(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace q5_shl06

using namespace q5_shl06;

PORT_GAME_FILE(spread_shot,
    PORT_FN(0x800D8854, Weapon_spread_start),
    PORT_FN(0x800D8A6C, Weapon_spread_fly),
    PORT_FN(0x800D8C2C, Weapon_spread_spark_spawn),
    PORT_FN(0x800D8CB8, Weapon_spread_none),
    PORT_FN(0x800D8D28, Weapon_spread_attack),
    PORT_FN(0x800D8DD8, Weapon_spread_pellet_copy),
    PORT_FN(0x800D8E44, Weapon_spread_pellet_setup))
