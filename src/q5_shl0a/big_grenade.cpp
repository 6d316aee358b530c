// The big grenade (special weapon 10): one heavy grenade per shot request,
// thrown a little above the aim, that falls under gravity and bursts into a
// cluster on the first enemy, wall, floor or solid object it touches: at
// level 0 a medium burst with four small ones around it, at any other level
// a large burst with a ring of eight medium ones. No time limit.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/q5_shl0a/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl0a {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 10;
constexpr uint32_t kLevelByte = 0;  // the stat-0 level picks sprite, size and bursts
// QUIRK: the segment's damage comes from record 1 (the basic arm's levels),
// not weapon 10's; the game's data is balanced on that word.
constexpr uint32_t kDamageRecord = 1;
// Overlay data.
constexpr uint32_t kSizeRecord = 0x800D8F04;
constexpr uint32_t kSizes = 0x800D8F10;        // i16 per level
constexpr uint32_t kSpriteWords = 0x800D8F20;  // u32 per level
constexpr uint32_t kFramePairs = 0x800D8F40;   // 8 pairs of bytes
constexpr uint32_t kPairMask = 0xE;            // (2 x age) & 0xE: the age's pair

constexpr field<uint8_t> kAge = kapu::kShotLife;
constexpr field<uint32_t> kSpriteWord{136};
constexpr uint8_t kShowBits = 0x0A;
constexpr uint32_t kPrim = 0x2C808080;
constexpr int32_t kRaise = 128;  // 1/32 turn above the aim

constexpr uint32_t kHitWordKind = 0x88000000;
constexpr uint32_t kMapDamage = 64;
constexpr uint32_t kStartSound = 303, kBurstSound = 304;

// The bursts: sizes, ring radii and steps.
constexpr uint32_t kSmall = 0, kMedium = 1, kLarge = 2;
constexpr int32_t kBigRing = 250, kSmallRing = 150;
constexpr int32_t kBigStep = 512, kSmallStep = 1024;
constexpr int32_t kTurn = 4096;

// The frame of the start: the aim's scratch, matrix and direction.
constexpr uint32_t kAimMatrix = kAimScratchBytes;
constexpr uint32_t kAimDir = kAimMatrix + kapu::kMatrixSize;
constexpr uint32_t kStartFrameBytes = kAimDir + kapu::kVectorSize;

// QUIRK: the signed level indexes the tables unchecked, as the console does
// (a negative level reads the words before them).
int32_t level(module_instance* m) { return weapon_level(m, kWeapon, kLevelByte); }

// A burst of `size` at (x, y, z); none when the 72-byte pool is full.
void burst_at(module_instance* m, uint32_t size, int32_t x, int32_t y, int32_t z) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return;
  burst_setup(m, e, size);
  guest_rec b{m, e};
  b.set(kapu::kSvX.within(kapu::kFxBurstPos), x);
  b.set(kapu::kSvZ.within(kapu::kFxBurstPos), z);
  b.set(kapu::kSvY.within(kapu::kFxBurstPos), y);
}

}  // namespace

uint32_t Weapon_big_grenade_attack(module_instance* m, uint32_t w);
uint32_t Weapon_big_grenade_blast_spawn(module_instance* m, uint32_t w);

// Throws the grenade 128 pitch units above the aim at stat 2 world units a
// frame, falling by 512 a frame; its sprite and size by level; the first
// segment.
uint32_t Weapon_big_grenade_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kShowBits);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  clear_record(m, w + kShotHitRecord);

  const uint32_t dir = f.local(kAimDir);
  aim_direction(m, f.local(0), int32_t(func_80039B80(m)) - kRaise,
                s.get(kapu::kShotHeading) & 0xFFF, 0, f.local(kAimMatrix), dir);
  guest_rec d{m, dir};
  const int32_t dx = d.get(kapu::kVecX), dy = d.get(kapu::kVecY), dz = d.get(kapu::kVecZ);
  const uint32_t speed = func_80037634(m, kapu::kPl00Work, kWeapon);
  s.set(kapu::kObjVelX, int32_t(speed * uint32_t(dx)) >> 4);
  s.set(kapu::kObjVelY, int32_t(speed * uint32_t(dy)) >> 4);
  s.set(kapu::kObjVelZ, int32_t(speed * uint32_t(dz)) >> 4);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotAccelXY, kapu::kShotGravity);
  s.set(kapu::kShotDirX, dx);
  s.set(kapu::kShotDirY, dy);
  s.set(kapu::kShotDirZ, dz);
  s.set(kapu::kSvPad.within(kapu::kShotDir), 0);

  const uint32_t lv = uint32_t(level(m));
  s.set(kapu::kShotSprPrim, kPrim);
  s.set(kSpriteWord, load_u32(m, kSpriteWords + 4 * lv));
  shot_place(m, w, kapu::kShotSprPos);
  s.set(kapu::kShotSprU, 0);
  s.set(kapu::kShotSprV, 0);
  shot_keep_previous(m, w);
  s.set(kapu::kShotSprSize, load_s16(m, kSizes + 2 * lv));
  s.set(kapu::kShotContact, 0);
  s.set(kAge, 0);
  s.set(kapu::kObjBehaviour, 0);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Weapon_big_grenade_attack(m, w);
  Sound_call2(m, kStartSound, w + kObjPos);
  return 0;
}

// A flight frame: bursts on any contact; otherwise falls, moves, shows the
// age's sprite pair and registers.
uint32_t Weapon_big_grenade_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (shot_touched(m, w, kMapDamage)) {
    Weapon_big_grenade_blast_spawn(m, w);
    Sound_call2(m, kBurstSound, w + kObjPos);
    func_80031930(m, w);
    return 0;
  }
  shot_keep_previous(m, w);
  s.set(kapu::kObjVelY, s.get(kapu::kObjVelY) + s.get(kapu::kShotAccelY));
  shot_move(m, w);
  shot_place(m, w, kapu::kShotSprPos);
  s.set(kAge, s.get(kAge) + 1);
  const uint32_t pair = kFramePairs + ((2 * s.get(kAge)) & kPairMask);
  s.set(kapu::kShotSprU, load_u8(m, pair));
  s.set(kapu::kShotSprV, load_u8(m, pair + 1));
  Weapon_big_grenade_attack(m, w);
  return 0;
}

// The cluster: a centre burst (large, or medium at level 0) and a ring of
// eight medium bursts 250 out, or at level 0 four small ones 150 out.
uint32_t Weapon_big_grenade_blast_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  const int32_t x = s.get(kapu::kObjPosX), y = s.get(kapu::kObjPosY), z = s.get(kapu::kObjPosZ);
  const bool big = level(m) != 0;
  const uint32_t c = func_80031618(m);
  if (c != 0) {
    burst_setup(m, c, big ? kLarge : kMedium);
    copy8(m, w + kObjPos, c + kapu::kFxBurstPos);
  }
  const int32_t step = big ? kBigStep : kSmallStep;
  const int32_t ring = big ? kBigRing : kSmallRing;
  for (int32_t a = 0; a < kTurn; a += step) {
    const int32_t cx = int32_t(rcos(m, uint32_t(a)));
    const int32_t sz = int32_t(rsin(m, uint32_t(a)));
    burst_at(m, big ? kMedium : kSmall, x + (cx * ring >> 12), y, z + (sz * ring >> 12));
  }
  return 0;
}

// Registers the segment from here back to the previous position, the
// grenade's size at both ends.
uint32_t Weapon_big_grenade_attack(module_instance* m, uint32_t w) {
  fn_frame f(m);
  shot_back_segment(m, w, uint32_t(guest_rec{m, w}.get(kapu::kShotSprSize)),
                    kHitWordKind | func_800375D4(m, kapu::kPl00Work, kDamageRecord));
  return 0;
}

}  // namespace q5_shl0a

using namespace q5_shl0a;

PORT_GAME_FILE(big_grenade,
    PORT_FN(0x800D8854, Weapon_big_grenade_start),
    PORT_FN(0x800D8A88, Weapon_big_grenade_fly),
    PORT_FN(0x800D8BE8, Weapon_big_grenade_blast_spawn),
    PORT_FN(0x800D8E48, Weapon_big_grenade_attack))
