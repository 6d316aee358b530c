// The vacuum (special weapon 7): no projectile, nothing drawn. Its one work
// runs every frame while the player holds the weapon, pulls the burst
// pieces inside a sphere around the player toward the player and spends a
// unit of energy a frame; it stops when the weapon is put away, the energy
// is gone, or the arm's animation passes the weapon's frame limit.
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl07/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl07 {
namespace {

using namespace stage_common;

constexpr uint32_t kWeapon = 7;
constexpr field<uint8_t> kFrames = kapu::kShotLife;  // +11, counted up in the pull state

// The owner's fields.
constexpr field<uint8_t> kPlArmFrame = kapu::kPl00Anim2Frame;  // +256
constexpr field<uint8_t> kPlInUse = kapu::kPlWeaponInUse;      // +368
constexpr field<uint16_t> kPlEnergy{kapu::kPlWeaponRecs + 8 * kWeapon + 6};  // +1330
// Player 0's level byte +4 of the vacuum picks the pull step.
constexpr uint32_t kPullLevel = 4;
constexpr uint32_t kPullSteps = 0x800D8C30;  // i16 per level, overlay data
constexpr uint32_t kFrameLimit = 0x80089ADA;  // byte +6 of the vacuum's Weapon_info

// The burst pieces: live 72-byte works of class 135 in a state up to 4.
constexpr uint8_t kBurstPieceClass = 135;
constexpr uint8_t kLastPullableState = 4;
constexpr uint32_t kPiecePos = 56;  // i16 x, y, z and a fourth halfword
constexpr field<int16_t> kPieceX = kapu::kSvX.within(kPiecePos);
constexpr field<int16_t> kPieceY = kapu::kSvY.within(kPiecePos);
constexpr field<int16_t> kPieceZ = kapu::kSvZ.within(kPiecePos);
constexpr field<uint8_t> kPieceCollision{10};
constexpr uint32_t kMapAirborne = 1;

// With no pull step the piece is put this far above the owner, at most 16
// units off along its line.
constexpr int32_t kLiftHeight = 140;
constexpr uint32_t kJitterMask = 31;
constexpr int32_t kJitterHalf = 16;
constexpr uint32_t kStartSound = 299, kStopSound = 300;

// The frame: the offset and its unit vector, the piece's position after
// and before the pull, the sound's zero vector.
constexpr uint32_t kOffset = 0;
constexpr uint32_t kUnit = kOffset + kapu::kVectorSize;
constexpr uint32_t kAfter = kUnit + kapu::kSvectorSize;
constexpr uint32_t kBefore = kAfter + kapu::kSvectorSize;
constexpr uint32_t kZeros = kBefore + kapu::kSvectorSize;
constexpr uint32_t kPullFrameBytes = kZeros + kapu::kSvectorSize;

}  // namespace

// Starts the vacuum: gives back the link slot and sounds.
uint32_t Weapon_vacuum_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kFrames, 0);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Sound_call2(m, kStartSound, w + kapu::kObjPos);
  return 0;
}

// A frame of the vacuum: pulls every burst piece inside the sphere of
// radius R (stat 2) by the level's pull step, or, with no step, lifts the
// first such piece above the owner; then the weapon, energy and frame-limit
// checks.
uint32_t Weapon_vacuum_pull(module_instance* m, uint32_t w) {
  fn_frame f(m, kPullFrameBytes);
  guest_rec s{m, w};
  s.set(kFrames, s.get(kFrames) + 1);
  const uint32_t ow = func_80036294(m, uint32_t(int32_t(int8_t(s.get(kapu::kShotOwner)))));
  guest_rec o{m, ow};
  const int32_t px = o.get(kapu::kObjPosX), py = o.get(kapu::kObjPosY), pz = o.get(kapu::kObjPosZ);
  const int32_t r = int32_t(func_80037634(m, kapu::kPl00Work, kWeapon));
  const int32_t g = port::load_s16(
      m, kPullSteps + 2 * uint32_t(weapon_level(m, kWeapon, kPullLevel)));

  guest_rec d{m, f.local(kOffset)}, u{m, f.local(kUnit)};
  for (uint32_t k = 0; k < kapu::kPoolWork72.count; ++k) {
    const uint32_t qa = kapu::kPoolWork72.base + kapu::kPoolWork72.size * k;
    guest_rec q{m, qa};
    if (q.get(kapu::kObjFlags) == 0 || q.get(kapu::kObjClass) != kBurstPieceClass ||
        q.get(kapu::kObjState) > kLastPullableState)
      continue;
    const int32_t dx = px - q.get(kPieceX), dy = py - q.get(kPieceY), dz = pz - q.get(kPieceZ);
    const uint32_t span = 2 * uint32_t(r);
    if (uint32_t(dx + r) > span || uint32_t(dy + r) > span || uint32_t(dz + r) > span) continue;
    const uint32_t sq = uint32_t(dx) * uint32_t(dx) + uint32_t(dy) * uint32_t(dy) +
                        uint32_t(dz) * uint32_t(dz);
    if (sq >= uint32_t(r) * uint32_t(r)) continue;
    d.set(kapu::kVecX, dx);
    d.set(kapu::kVecY, dy);
    d.set(kapu::kVecZ, dz);
    VectorNormalS(m, d.addr, u.addr);
    const int32_t ux = u.get(kapu::kSvX), uz = u.get(kapu::kSvZ);
    if (g > 0) {
      copy8(m, qa + kPiecePos, f.local(kBefore));
      q.set(kPieceX, q.get(kPieceX) + (g * ux >> 12));
      q.set(kPieceZ, q.get(kPieceZ) + (g * uz >> 12));
      copy8(m, qa + kPiecePos, f.local(kAfter));
      func_8004B5CC(m, f.local(kAfter), f.local(kBefore), kMapAirborne,
                    kapu::kDropCollision + kapu::kDropCollisionBytes * q.get(kPieceCollision));
      guest_rec n{m, f.local(kAfter)};
      q.set(kPieceX, n.get(kapu::kSvX));
      q.set(kPieceY, n.get(kapu::kSvY));
      q.set(kPieceZ, n.get(kapu::kSvZ));
      continue;
    }
    const int32_t r1 = int32_t(rand(m));
    q.set(kPieceY, py - kLiftHeight);
    q.set(kPieceX, px - ((int32_t(uint32_t(r1) & kJitterMask) - kJitterHalf) * ux >> 12));
    const int32_t r2 = int32_t(rand(m));
    q.set(kPieceZ, pz - ((int32_t(uint32_t(r2) & kJitterMask) - kJitterHalf) * uz >> 12));
    break;
  }

  if (o.get(kPlInUse) != kWeapon) {
    func_80031930(m, w);
    return 0;
  }
  const uint32_t energy = o.get(kPlEnergy);
  if (energy != 0) {
    if (energy != kapu::kWeaponEnergyUnlimited) o.set(kPlEnergy, energy - 1);
    if (o.get(kPlArmFrame) <= load_u8(m, kFrameLimit)) return 0;
  }
  const uint32_t zeros = f.local(kZeros);
  clear_record(m, zeros);
  Sound_call(m, kStopSound, zeros, 0);
  func_80031930(m, w);
  return 0;
}

// An empty routine of the module that nothing calls.
uint32_t Weapon_vacuum_none(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace q5_shl07

using namespace q5_shl07;

PORT_GAME_FILE(vacuum,
    PORT_FN(0x800D8840, Weapon_vacuum_start),
    PORT_FN(0x800D888C, Weapon_vacuum_pull),
    PORT_FN(0x800D8C20, Weapon_vacuum_none))
