// The power shot (special weapon 3): one large glowing ball per shot
// request that starts at rest, speeds up along the aim for fifteen frames,
// flickers and leaves puffs behind it, and bursts on the first enemy, wall
// or solid object it touches, shaking the camera. Its size and its burst's
// grow with the stat-0 level.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl03/imports.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl03 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 3;
constexpr uint32_t kStatLevel = 0;  // the stat-0 level picks both sizes
// Overlay data: the collision-size record, the ball and burst sizes (a byte
// per stat-0 level).
constexpr uint32_t kSizeRecord = 0x800D8E18;
constexpr uint32_t kBallSizes = 0x800D8E24;
constexpr uint32_t kBurstSizes = 0x800D8E2C;

// Fields of the ball.
constexpr field<uint8_t> kMarkChoice{10};  // not 0: the 0x6208 mark
constexpr field<uint8_t> kAge = kapu::kShotLife;
constexpr field<int16_t> kPrevMark = kapu::kShotPrevKind;  // +50
constexpr uint16_t kMark = 0x4208, kOtherMark = 0x6208;
constexpr field<uint16_t> kSprModeA{136}, kSprModeB{138};
constexpr uint16_t kModeA = 0x000E, kModeB = 0x3D08;
constexpr uint32_t kPrim = 0x2C808080;
constexpr uint8_t kTintStart = 0x80;
constexpr uint8_t kTintOddU = 160, kTintOddV = 96, kTintEven = 128;

// The acceleration lasts while the age is at most 14: fifteen additions.
constexpr uint32_t kLastPush = 14;
constexpr uint32_t kHitWordKind = 0x88000000;
constexpr uint32_t kStartSound = 290;
// The camera swing of the burst: strength 20, fading from 100 to 4000.
constexpr uint32_t kSwingStrength = 20, kSwingNear = 100, kSwingFar = 4000;
constexpr uint32_t kMapDamage = 32;

// Frame of the start: the aim's scratch, its matrix and the direction.
constexpr uint32_t kAimMatrix = kAimScratchBytes;
constexpr uint32_t kAimDir = kAimMatrix + kapu::kMatrixSize;
constexpr uint32_t kStartFrameBytes = kAimDir + kapu::kVectorSize;

uint32_t size_of_level(module_instance* m, uint32_t table) {
  return load_u8(m, table + uint32_t(weapon_level(m, kWeapon, kStatLevel)));
}

}  // namespace

uint32_t Weapon_power_attack(module_instance* m, uint32_t w);
uint32_t Weapon_power_impact_spawn(module_instance* m, uint32_t w);

// Starts a ball: at rest, its acceleration half the aim's unit direction,
// its size from the stat-0 level; registers its first segment.
uint32_t Weapon_power_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowSprite);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  clear_record(m, w + kShotHitRecord);

  const uint32_t dir = f.local(kAimDir);
  aim_direction(m, f.local(0), int32_t(func_80039B80(m)), s.get(kapu::kShotHeading) & 0xFFF, 0,
                f.local(kAimMatrix), dir);
  guest_rec d{m, dir};
  const int32_t dx = d.get(kapu::kVecX), dy = d.get(kapu::kVecY), dz = d.get(kapu::kVecZ);

  s.set(kapu::kObjVelX, 0);
  s.set(kapu::kObjVelY, 0);
  s.set(kapu::kObjVelZ, 0);
  s.set(kSprModeA, kModeA);
  s.set(kSprModeB, kModeB);
  s.set(kapu::kShotSprPrim, kPrim);
  shot_place(m, w, kapu::kShotSprPos);
  s.set(kapu::kShotAccelX, dx / 2);
  s.set(kapu::kShotAccelY, dy / 2);
  s.set(kapu::kShotAccelZ, dz / 2);
  s.set(kapu::kShotDirX, dx);
  s.set(kapu::kShotDirY, dy);
  s.set(kapu::kShotDirZ, dz);
  s.set(kapu::kSvPad.within(kapu::kShotDir), 0);
  s.set(kapu::kShotSprU, kTintStart);
  s.set(kapu::kShotSprV, kTintStart);
  shot_keep_previous(m, w);

  s.set(kapu::kShotSprSize, size_of_level(m, kBallSizes));
  s.set(kapu::kShotContact, 0);
  s.set(kAge, 0);
  s.set(kapu::kObjBehaviour, 0);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  const uint16_t mark = s.get(kMarkChoice) != 0 ? kOtherMark : kMark;
  s.set(kPrevMark, mark);
  s.set(kapu::kShotKind, mark);

  Weapon_power_attack(m, w);
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A ball's flight frame: bursts on a hit, a map or a solid contact; ends
// silently when its age reaches stat 2; otherwise speeds up for its first
// fifteen frames, flickers, moves, registers and leaves a puff every other
// frame.
uint32_t Weapon_power_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (shot_touched(m, w, kMapDamage)) {
    Weapon_power_impact_spawn(m, w);
    Swing_Camera2(m, kSwingStrength, kSwingNear, kSwingFar, w + kObjPos);
    func_80031930(m, w);
    return 0;
  }
  shot_keep_previous(m, w);
  const uint32_t age = s.get(kAge);
  if (age <= kLastPush) {
    s.set(kapu::kObjVelX, s.get(kapu::kObjVelX) + s.get(kapu::kShotAccelX));
    s.set(kapu::kObjVelY, s.get(kapu::kObjVelY) + s.get(kapu::kShotAccelY));
    s.set(kapu::kObjVelZ, s.get(kapu::kObjVelZ) + s.get(kapu::kShotAccelZ));
  }
  s.set(kAge, age + 1);
  if (int32_t(age) >= int32_t(func_80037634(m, kapu::kPl00Work, kWeapon))) {
    func_80031930(m, w);
    return 0;
  }
  s.set(kapu::kShotSprPrim, kPrim);
  const bool odd = (s.get(kAge) & 1) != 0;
  s.set(kapu::kShotSprV, odd ? kTintOddV : kTintEven);
  s.set(kapu::kShotSprU, odd ? kTintOddU : kTintEven);
  shot_move(m, w);
  shot_place(m, w, kapu::kShotSprPos);
  Weapon_power_attack(m, w);
  if (odd) Fx_spawn_83_01(m, w);
  return 0;
}

// The burst: a common burst effect (class 0x80, subtype 2) of the stat-0
// level's size at the ball's position.
uint32_t Weapon_power_impact_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  burst_setup(m, e, size_of_level(m, kBurstSizes));
  copy8(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

// Registers the ball's segment from where it is back to where it was, of
// the ball's size at both ends.
uint32_t Weapon_power_attack(module_instance* m, uint32_t w) {
  fn_frame f(m);
  shot_back_segment(m, w, uint32_t(guest_rec{m, w}.get(kapu::kShotSprSize)),
                    kHitWordKind | func_800375D4(m, kapu::kPl00Work, kWeapon));
  return 0;
}

}  // namespace q5_shl03

using namespace q5_shl03;

PORT_GAME_FILE(power_shot,
    PORT_FN(0x800D8854, Weapon_power_start),
    PORT_FN(0x800D8A7C, Weapon_power_fly),
    PORT_FN(0x800D8C6C, Weapon_power_impact_spawn),
    PORT_FN(0x800D8D5C, Weapon_power_attack))
