// The rapid shot (special weapon 2): one fast bullet per shot request,
// scattered a little around the aim, that flies straight for its life and
// ends on the first enemy, wall or solid object it touches with a flash.
// Stage code makes such bullets too (marks 0x40..0x42 in +3), from the
// stage's 268-byte pool.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl02/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl02 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotDrawPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 2;
constexpr uint32_t kSizeRecord = 0x800D9008;  // the bullet's collision-size record

// Marks of the bullets stage code makes (+3): bit 0x40 set, the low bits
// choosing the flash's direction.
constexpr uint8_t kStageBullet = 0x40;
constexpr uint8_t kStageBulletSide = 0x41;
constexpr uint8_t kStageBulletStill = 0x42;

// The scatter by spread level (byte +4 of the weapon's record; 1 for stage
// bullets): each angle moves by base + (2 rand & mask).
struct scatter {
  int32_t base;
  uint32_t mask;
};
constexpr scatter kScatter[] = {{-4, 6}, {-8, 14}, {-16, 30}};
constexpr uint32_t kStageSpread = 1;
constexpr uint32_t kSpreadLevel = 4;
constexpr uint32_t kSpeedLevel = 3;  // the stat-3 level picks the speed
constexpr int32_t kFastLevel = 3;
// Speeds: a unit direction x 15 / 2 (120 units a frame) or x 25 / 4 (100).
constexpr int32_t kFastFactor = 15, kFastShift = 1;
constexpr int32_t kSlowFactor = 25, kSlowShift = 2;
constexpr int32_t kStageLead = 448;  // a stage bullet starts this many velocities ahead

constexpr uint32_t kColour = 0x02808080;
constexpr uint32_t kNoMapDamage = 0;
constexpr uint32_t kStartSound = 288;

// The attack: a segment of size 32 from the next position back to the
// current one.
constexpr uint32_t kSegmentSize = 32;
constexpr uint32_t kStageGroup = 0xA000;
constexpr uint32_t kStageHit = 0x08000005;
constexpr uint32_t kHitKind = 0x08000000;
constexpr uint32_t kBareHit = 0x08001000;  // no basic arm in use

// The flash: common class 0x85, +64 its direction (0xFFFF: none).
constexpr uint8_t kFlashClass = 0x85;
constexpr uint8_t kFlashFlags = 1;
constexpr uint32_t kFlashPos = 28;
constexpr uint32_t kFlashVel = 48;
constexpr field<uint32_t> kFlashDirection{64};
constexpr uint32_t kNoDirection = 0xFFFF;
constexpr uint32_t kStageSubtypes = 16;  // stage bullets' flashes: n + 16
constexpr int32_t kQuarter = 1024, kThreeQuarters = 3072;
constexpr uint32_t kStartFlash = 0, kImpactFlash = 1;

// Frames: the aim (scratch, matrix-less); the far point of the attack.
constexpr uint32_t kStartDir = kAimScratchBytes;  // VECTOR
constexpr uint32_t kStartFrameBytes = kStartDir + kapu::kVectorSize;
constexpr uint32_t kAttackFrameBytes = kapu::kSvectorSize;

bool stage_bullet(module_instance* m, uint32_t w) {
  return (guest_rec{m, w}.get(kapu::kShotMarks) & kStageBullet) != 0;
}

// Frees the bullet in its own pool.
void free_bullet(module_instance* m, uint32_t w) {
  if (stage_bullet(m, w)) func_800318D8(m, w);
  else func_80031930(m, w);
}

// One velocity component from a direction component (32-bit product,
// stored as i16).
int32_t speed(int32_t d, bool fast) {
  return fast ? int32_t(uint32_t(d) * kFastFactor) >> kFastShift
              : int32_t(uint32_t(d) * kSlowFactor) >> kSlowShift;
}

}  // namespace

uint32_t Weapon_rapid_attack(module_instance* m, uint32_t w);
uint32_t Weapon_rapid_flash_spawn(module_instance* m, uint32_t w, uint32_t n);

// Starts a bullet: aims it with the spread's scatter, sets its speed and
// life, binds its model, shows the start flash and registers its first
// segment.
uint32_t Weapon_rapid_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  clear_record(m, w + kShotHitRecord);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  const bool stage = stage_bullet(m, w);
  int32_t pitch;
  if (stage) {
    pitch = s.get(kapu::kShotPitch);
  } else {
    func_800354E0(m, s.get(kapu::kShotLinkSlot));
    pitch = int32_t(func_80039B80(m));
  }
  const int32_t spread = stage ? int32_t(kStageSpread) : weapon_level(m, kWeapon, kSpreadLevel);
  const scatter& sc = spread == 0 ? kScatter[0] : spread == 1 ? kScatter[1] : kScatter[2];
  const uint32_t r1 = rand(m), r2 = rand(m);
  const uint32_t dir = f.local(kStartDir);
  aim_direction_scaled(m, f.local(0), pitch + sc.base + int32_t((2 * r1) & sc.mask),
                       (s.get(kapu::kShotHeading) & 0xFFF) + sc.base + int32_t((2 * r2) & sc.mask),
                       0, w + kapu::kShotMatrix, kapu::kFixedOne, dir);

  s.set(kapu::kShotContact, 0);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotAccelXY, 0);
  const bool fast = !stage && weapon_level(m, kWeapon, kSpeedLevel) >= kFastLevel;
  guest_rec d{m, dir};
  s.set(kapu::kObjVelX, speed(d.get(kapu::kVecX), fast));
  s.set(kapu::kObjVelY, speed(d.get(kapu::kVecY), fast));
  s.set(kapu::kObjVelZ, speed(d.get(kapu::kVecZ), fast));
  if (stage) {
    s.set(kapu::kObjPos16X, s.get(kapu::kObjPos16X) + s.get(kapu::kObjVelX) * kStageLead);
    s.set(kapu::kObjPos16Y, s.get(kapu::kObjPos16Y) + s.get(kapu::kObjVelY) * kStageLead);
    s.set(kapu::kObjPos16Z, s.get(kapu::kObjPos16Z) + s.get(kapu::kObjVelZ) * kStageLead);
  }
  shot_place(m, w, kShotDrawPos);
  shot_keep_previous(m, w);
  s.set(kapu::kShotColour, kColour);

  func_8002F9C4(m, w, 0);
  s.set(kapu::kShotLife, func_80037634(m, kapu::kPl00Work, kWeapon));
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Weapon_rapid_flash_spawn(m, w, kStartFlash);
  Weapon_rapid_attack(m, w);
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A bullet's flight frame: ends with the impact flash on a hit, a map
// contact or a solid contact, silently when its life is out; otherwise
// moves and registers its segment.
uint32_t Weapon_rapid_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (shot_touched(m, w, kNoMapDamage)) {
    free_bullet(m, w);
    Weapon_rapid_flash_spawn(m, w, kImpactFlash);
    return 0;
  }
  shot_keep_previous(m, w);
  const uint32_t life = s.get(kapu::kShotLife);
  if (life == 0) {
    free_bullet(m, w);
    return 0;
  }
  s.set(kapu::kShotLife, life - 1);
  shot_move(m, w);
  shot_place(m, w, kShotDrawPos);
  Weapon_rapid_attack(m, w);
  return 0;
}

// Registers the bullet's segment from where it will be next frame back to
// where it is: a stage bullet hurts the player's side, a player's bullet
// carries the weapon's damage while a basic arm is in use.
uint32_t Weapon_rapid_attack(module_instance* m, uint32_t w) {
  fn_frame f(m, kAttackFrameBytes);
  guest_rec s{m, w}, q{m, f.local(0)};
  q.set(kapu::kSvX, 2 * s.get(kapu::kObjPosX) - s.get(kapu::kObjPrevPosX));
  q.set(kapu::kSvY, 2 * s.get(kapu::kObjPosY) - s.get(kapu::kObjPrevPosY));
  q.set(kapu::kSvZ, 2 * s.get(kapu::kObjPosZ) - s.get(kapu::kObjPrevPosZ));
  q.set(kapu::kSvPad, 0);
  uint32_t group, hit;
  if (stage_bullet(m, w)) {
    group = kStageGroup;
    hit = kStageHit;
  } else {
    group = shot_group(m, w);
    hit = load_u8(m, kapu::kPl0HeldWeapon) != 0
              ? kHitKind | func_800375D4(m, kapu::kPl00Work, kWeapon)
              : kBareHit;
  }
  shot_segment(m, w, q.addr, kSegmentSize, w + kObjPos, kSegmentSize, group, w + kShotHitRecord,
               hit);
  return 0;
}

// The bullet's flash (n 0: start, 1: impact), moving with the bullet's
// velocity; its direction and subtype follow the bullet's mark.
uint32_t Weapon_rapid_flash_spawn(module_instance* m, uint32_t w, uint32_t n) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e}, s{m, w};
  fx.set(kapu::kObjClass, kFlashClass);
  fx.set(kapu::kObjFlags, kFlashFlags);
  copy_xyz(m, w + kObjPos, e + kFlashPos);
  copy_xyz(m, w + kapu::kObjVel, e + kFlashVel);
  const int32_t heading = s.get(kapu::kShotHeading);
  uint32_t subtype = n + kStageSubtypes;
  switch (s.get(kapu::kShotMarks)) {
    case kStageBulletStill:
      fx.set(kFlashDirection, kNoDirection);
      break;
    case kStageBulletSide:
      fx.set(kFlashDirection, uint32_t(heading + kThreeQuarters) & 0xFFF);
      break;
    case kStageBullet:
      fx.set(kFlashDirection, uint32_t(heading + kQuarter) & 0xFFF);
      break;
    default:
      fx.set(kFlashDirection, uint32_t(heading + kQuarter) & 0xFFF);
      subtype = n;
      break;
  }
  fx.set(kapu::kObjSubtype, subtype);
  return 0;
}

}  // namespace q5_shl02

using namespace q5_shl02;

PORT_GAME_FILE(rapid_shot,
    PORT_FN(0x800D8854, Weapon_rapid_start),
    PORT_FN(0x800D8C4C, Weapon_rapid_fly),
    PORT_FN(0x800D8DC4, Weapon_rapid_attack),
    PORT_FN(0x800D8F08, Weapon_rapid_flash_spawn))
