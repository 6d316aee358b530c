// The drill (special weapon 4): no projectile but a spinning bit on the
// player's arm that, while the player keeps firing, damages everything on a
// short line ahead of it every frame and the breakable map cells it
// touches. One unit of energy a frame; it stops when the energy runs out,
// the player stops firing, the arm's animation passes the drill's frame
// limit, or another weapon is put in use.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl04/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl04 {
namespace {

using namespace stage_common;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 4;
constexpr field<uint8_t> kSpin = kapu::kShotLife;  // +11, counted down a drilling frame

// The player's fields the drill reads and writes.
constexpr field<uint8_t> kPlArmFrame = kapu::kPl00Anim2Frame;  // +256
constexpr field<uint8_t> kPlInUse = kapu::kPlWeaponInUse;      // +368
constexpr field<uint8_t> kPlFire = kapu::kPl00Shot;            // +372
constexpr field<int16_t> kPlEnergy = kapu::kWeaponEnergy.within(kapu::kPlWeaponRecs + 8 * kWeapon);  // +1306
constexpr uint32_t kArmPoint = kapu::kPlArmPoint;        // +960
constexpr uint32_t kBitPoint = kapu::kPlWeaponPoint;     // +968
constexpr uint32_t kArmMatrix = kapu::kPlArmMatrix;      // +552
constexpr uint32_t kBitMatrix = kapu::kPlWeaponMatrix;   // +584
// The drill's frame limit: byte +6 of its Weapon_info.
constexpr uint32_t kFrameLimit = 0x80089AB6;
// The skeleton: the word points at 8-byte part offsets; part 4's is the
// bit's offset from the arm point.
constexpr uint32_t kSkeletonPointer = 0x800DD600;
constexpr uint32_t kBitOffset = 32;

// The segment: size 20 at the bit, 8 at the far point, always group 2.
constexpr uint32_t kNearSize = 20, kFarSize = 8;
constexpr uint32_t kHitWordKind = 0x88000000;
constexpr uint32_t kMapDamage = 128;
constexpr int32_t kSpinStep = 512;  // an eighth of a turn
constexpr uint32_t kSpinSteps = 7;
constexpr uint32_t kStartSound = 291, kStopSound = 292, kTouchSound = 293;

// The far point of the arm's pose: the bit's point plus four times the
// offset from the arm point to it.
int32_t far_axis(guest_rec p, field<int16_t> axis) {
  return 5 * p.get(axis.within(kBitPoint)) - 4 * p.get(axis.within(kArmPoint));
}
void far_point(guest_rec p, guest_rec out) {
  out.set(kapu::kSvX, far_axis(p, kapu::kSvX));
  out.set(kapu::kSvY, far_axis(p, kapu::kSvY));
  out.set(kapu::kSvZ, far_axis(p, kapu::kSvZ));
}

uint32_t owner(module_instance* m, guest_rec s) {
  return func_80036294(m, uint32_t(int32_t(int8_t(s.get(kapu::kShotOwner)))));
}

// Frames: the far point; the step's spin vector and zero block; the spin's
// matrices and offset.
constexpr uint32_t kAttackFrameBytes = kapu::kSvectorSize;
constexpr uint32_t kStepZeros = 0, kStepSpin = 8;
constexpr uint32_t kStepFrameBytes = kStepSpin + kapu::kSvectorSize;
constexpr uint32_t kSpinMatrix = 0, kSpinRotation = kapu::kMatrixSize,
                   kSpinOffset = 2 * kapu::kMatrixSize;
constexpr uint32_t kSpinFrameBytes = kSpinOffset + kapu::kVectorSize;

}  // namespace

uint32_t Weapon_drill_attack(module_instance* m, uint32_t w);
uint32_t Weapon_drill_spin(module_instance* m, uint32_t p, uint32_t r);

// Starts the drill: gives back the link slot, registers the first segment.
uint32_t Weapon_drill_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kSpin, 0);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Weapon_drill_attack(m, w);
  Sound_call2(m, kStartSound, w + kapu::kObjPos);
  return 0;
}

// A drilling frame: the work follows the arm's far point; a touch sounds;
// the drill stops when another weapon is in use (silently), when the energy
// is out, the fire request gone or the arm past the frame limit; otherwise
// the bit turns back an eighth and the segment is registered again.
uint32_t Weapon_drill_step(module_instance* m, uint32_t w) {
  fn_frame f(m, kStepFrameBytes);
  guest_rec s{m, w};
  const uint32_t pw = owner(m, s);
  guest_rec p{m, pw};
  far_point(p, guest_rec{m, w + kapu::kObjPos});
  const uint32_t zeros = f.local(kStepZeros);
  clear_record(m, zeros);
  if (func_80037694(m, w, kMapDamage) != 0) Sound_call(m, kTouchSound, zeros, 0);
  if (p.get(kPlInUse) != kWeapon) {
    func_80031930(m, w);
    return 0;
  }
  const int32_t energy = p.get(kPlEnergy);
  if (energy != kapu::kWeaponEnergyUnlimited && energy != 0) p.set(kPlEnergy, energy - 1);
  if (energy != 0 && p.get(kPlArmFrame) <= load_u8(m, kFrameLimit) && p.get(kPlFire) != 0) {
    guest_rec r{m, f.local(kStepSpin)};
    r.set(kapu::kSvX, 0);
    r.set(kapu::kSvY, int32_t(s.get(kSpin) & kSpinSteps) * kSpinStep);
    r.set(kapu::kSvZ, 0);
    Weapon_drill_spin(m, pw, r.addr);
    s.set(kSpin, s.get(kSpin) - 1);
    Weapon_drill_attack(m, w);
    return 0;
  }
  Sound_call(m, kStopSound, zeros, 0);
  func_80031930(m, w);
  return 0;
}

// Registers the segment from the bit to the far point with the weapon's
// damage, then clears the hit record so that the drill keeps hitting.
uint32_t Weapon_drill_attack(module_instance* m, uint32_t w) {
  fn_frame f(m, kAttackFrameBytes);
  guest_rec s{m, w};
  const uint32_t damage = func_800375D4(m, kapu::kPl00Work, kWeapon);
  const uint32_t pw = owner(m, s);
  guest_rec q{m, f.local(0)};
  far_point(guest_rec{m, pw}, q);
  q.set(kapu::kSvPad, 0);
  func_8003430C(m, pw + kBitPoint, kNearSize, q.addr, kFarSize, kapu::kHitSegmentFirst,
                kapu::kHitGroupPlayer0, s.get(kapu::kObjSlotId), w + kShotHitRecord,
                kHitWordKind | damage, 0, kapu::kShotLinkLow);
  clear_record(m, w + kShotHitRecord);
  return 0;
}

// The bit's matrix: the arm's matrix turned by the spin vector r, placed at
// the arm point plus the skeleton's bit offset turned by the arm; that point
// becomes the player's weapon point too.
uint32_t Weapon_drill_spin(module_instance* m, uint32_t p, uint32_t r) {
  fn_frame f(m, kSpinFrameBytes);
  const uint32_t mat = f.local(kSpinMatrix), rot = f.local(kSpinRotation),
                 o = f.local(kSpinOffset);
  for (uint32_t i = 0; i < kapu::kMatrixSize; i += 4)
    store_u32(m, mat + i, load_u32(m, p + kArmMatrix + i));
  ApplyMatrix(m, mat, load_u32(m, kSkeletonPointer) + kBitOffset, o);
  RotMatrix(m, r, rot);
  MulMatrix(m, mat, rot);
  guest_rec pl{m, p}, off{m, o}, mt{m, mat};
  const int32_t x = pl.get(kapu::kSvX.within(kArmPoint)) + off.get(kapu::kVecX);
  const int32_t y = pl.get(kapu::kSvY.within(kArmPoint)) + off.get(kapu::kVecY);
  const int32_t z = pl.get(kapu::kSvZ.within(kArmPoint)) + off.get(kapu::kVecZ);
  pl.set(kapu::kSvX.within(kBitPoint), x);
  pl.set(kapu::kSvY.within(kBitPoint), y);
  pl.set(kapu::kSvZ.within(kBitPoint), z);
  mt.set(kapu::kMatTx, x);
  mt.set(kapu::kMatTy, y);
  mt.set(kapu::kMatTz, z);
  for (uint32_t i = 0; i < kapu::kMatrixSize; i += 4)
    store_u32(m, p + kBitMatrix + i, load_u32(m, mat + i));
  return 0;
}

// An empty routine of the module's table.
uint32_t Weapon_drill_none(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace q5_shl04

using namespace q5_shl04;

PORT_GAME_FILE(drill,
    PORT_FN(0x800D8840, Weapon_drill_start),
    PORT_FN(0x800D8894, Weapon_drill_step),
    PORT_FN(0x800D89F8, Weapon_drill_attack),
    PORT_FN(0x800D8ADC, Weapon_drill_none),
    PORT_FN(0x800D8AE4, Weapon_drill_spin))
