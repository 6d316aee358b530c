// The mine (special weapon 11): one mine per shot request, thrown straight
// ahead along the player's heading. It falls, turns away from the walls it
// meets and settles on the first floor it lands on; there it lies armed for
// 240 frames, then blinks and beeps for 60 frames and explodes. A touch on
// its volume sets it off at once, in flight or on the ground; in flight a
// solid object or leaving the room's map grid does too.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/q5_shl0b/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl0b {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kShotHitRecord;

constexpr uint32_t kWeapon = 11;
constexpr uint32_t kLevelByte = 0;
// Overlay data.
constexpr uint32_t kSizeRecord = 0x800D8F7C;
constexpr uint32_t kBurstSizes = 0x800D8F98;  // u8 per level

constexpr field<int32_t> kFuse{204};
constexpr field<int32_t> kLevel{208};
constexpr field<int32_t> kDamage{212};

enum : uint8_t { kFlying = 1, kLying = 2, kWarning = 3 };
constexpr int32_t kArmedFrames = 240, kWarningFrames = 60;

// The throw: the model's unit scale for the aim, then its shape; the speed
// (d x 5) >> 1, 40 world units a frame for a full-length direction.
constexpr int32_t kUnitScale = 4096;
constexpr int32_t kShapeX = 512, kShapeY = 768, kShapeZ = 512;
constexpr int32_t kSpeedFactor = 5;
constexpr int32_t kVelScale = 256;

constexpr uint32_t kColour = 0x808080;       // level 0
constexpr uint32_t kLevelColour = 0x8080C0;  // any other level
constexpr uint32_t kBlinkColour = 0xE0E0E0;
constexpr uint32_t kBlinkBit = 0x2, kBeepBit = 0x1;

constexpr uint32_t kThrowSound = 306, kBeepSound = 307;

// The map collision's result: negative, or bit 0x1000 for a floor below.
constexpr uint32_t kFloorBelow = 0x1000;

// The volume: 40 above the mine, size 48, hit word 0x08000000 | damage.
constexpr int32_t kVolumeRise = 40;
constexpr uint32_t kVolumeSize = 48;
constexpr uint32_t kHitWordKind = 0x08000000;
constexpr uint32_t kNoMapDamage = 0;
constexpr uint32_t kHitSeen = 0x7FFF;  // the hit check's answer for kind bits in +196
// The volume's hit group: in flight, and on the ground, whoever threw it.
constexpr uint32_t kFlightGroup = 0x4000, kGroundGroup = 0x6000;

// The explosion's 72-byte work: +12 = 1 besides the burst's fields.
constexpr field<uint8_t> kBlastMark{12};

// Frames: the aim's scratch and direction; the throw's shape factors; the
// volume's point.
constexpr uint32_t kAimDir = kAimScratchBytes;
constexpr uint32_t kShapeScratch = kAimDir + kapu::kVectorSize;
constexpr uint32_t kStartFrameBytes = kShapeScratch + kapu::kVectorSize;

}  // namespace

uint32_t Weapon_mine_attack(module_instance* m, uint32_t w, uint32_t group);
uint32_t Weapon_mine_blast_spawn(module_instance* m, uint32_t w);

namespace {

// The end of the mine: its explosion, and the work freed.
void blast(module_instance* m, uint32_t w) {
  Weapon_mine_blast_spawn(m, w);
  func_80031930(m, w);
}

// Steps every frame on the ground shares: a hit sets the mine off (true);
// else the previous position, the map cell's action and the mine kept on
// the ground below it.
bool ground_step(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  if (func_80037694(m, w, kNoMapDamage) == kHitSeen) {
    blast(m, w);
    return true;
  }
  shot_keep_previous(m, w);
  func_80050C2C(m, w);
  func_8004B414(m, w);
  const int32_t g = int32_t(func_80048E6C(m, w));
  s.set(kapu::kObjPosY, g);
  s.set(kapu::kSvY.within(kapu::kShotDrawPos), g);
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
  s.set(kapu::kSvX.within(kapu::kShotDrawPos), s.get(kapu::kObjPosX));
  s.set(kapu::kSvZ.within(kapu::kShotDrawPos), s.get(kapu::kObjPosZ));
  return false;
}

uint32_t rest_colour(guest_rec s) { return s.get(kLevel) != 0 ? kLevelColour : kColour; }

void settle(guest_rec s) {
  s.set(kapu::kObjState, kLying);
  s.set(kapu::kObjAirborne, 0);
}

}  // namespace

// Throws the mine along the heading (no pitch) at 40 units a frame, falling
// by 512 a frame; its level, damage, fuse, model and first volume.
uint32_t Weapon_mine_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kFuse, kArmedFrames);
  s.set(kapu::kObjAirborne, 1);
  s.set(kapu::kShotSizeRecord, kSizeRecord);
  clear_record(m, w + kShotHitRecord);
  clear_record(m, w + kapu::kShotLinkTarget);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowModel);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);
  // QUIRK: the signed level later indexes the burst sizes unchecked.
  s.set(kLevel, weapon_level(m, kWeapon, kLevelByte));
  s.set(kDamage, int32_t(func_800375D4(m, kapu::kPl00Work, kWeapon)));

  const uint32_t matrix = w + kapu::kShotMatrix, dir = f.local(kAimDir);
  aim_direction_scaled(m, f.local(0), 0, s.get(kapu::kShotHeading) & 0xFFF, 0, matrix,
                       kUnitScale, dir);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotAccelXY, kapu::kShotGravity);
  shot_place(m, w, kapu::kShotDrawPos);
  copy8(m, w + kapu::kObjPos16, w + kapu::kObjPrevPos16);
  copy8(m, w + kapu::kObjPos16 + 8, w + kapu::kObjPrevPos16 + 8);

  guest_rec d{m, dir};
  const int32_t vx = (d.get(kapu::kVecX) * kSpeedFactor) >> 1;
  const int32_t vy = (d.get(kapu::kVecY) * kSpeedFactor) >> 1;
  const int32_t vz = (d.get(kapu::kVecZ) * kSpeedFactor) >> 1;
  s.set(kapu::kObjVelX, vx);
  s.set(kapu::kObjVelY, vy);
  s.set(kapu::kObjVelZ, vz);
  s.set(kapu::kShotContact, 0);
  // One step behind: the previous position is where the throw came from.
  s.set(kapu::kObjPrevPos16X, s.get(kapu::kObjPrevPos16X) - s.get(kapu::kObjVelX) * kVelScale);
  s.set(kapu::kObjPrevPos16Y, s.get(kapu::kObjPrevPos16Y) - s.get(kapu::kObjVelY) * kVelScale);
  s.set(kapu::kObjPrevPos16Z, s.get(kapu::kObjPrevPos16Z) - s.get(kapu::kObjVelZ) * kVelScale);
  guest_rec p{m, w + kapu::kObjPrevPos};
  p.set(kapu::kSvX, s.get(kapu::kObjPrevPos16X) >> 16);
  p.set(kapu::kSvY, s.get(kapu::kObjPrevPos16Y) >> 16);
  p.set(kapu::kSvZ, s.get(kapu::kObjPrevPos16Z) >> 16);

  scale_matrix(m, f.local(kShapeScratch), matrix, kShapeX, kShapeY, kShapeZ);
  s.set(kapu::kShotColour, rest_colour(s));
  func_8002F9C4(m, w, 0);
  Weapon_mine_attack(m, w, kFlightGroup);
  Sound_call2(m, kThrowSound, w + kObjPos);
  s.set(kapu::kObjState, kFlying);
  return 0;
}

// A flight frame: a hit, a solid object or no map cell below sets it off;
// else it falls and moves, lies down on a floor (or a negative map result,
// without the turn) and turns away from what it met.
uint32_t Weapon_mine_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (func_80037694(m, w, kNoMapDamage) == kHitSeen || s.get(kapu::kShotContact) != 0 ||
      func_80048C60(m, w + kObjPos) == 0) {
    blast(m, w);
    return 0;
  }
  shot_keep_previous(m, w);
  s.set(kapu::kObjVelY, s.get(kapu::kObjVelY) + s.get(kapu::kShotAccelY));
  shot_move(m, w);
  shot_place(m, w, kapu::kShotDrawPos);
  const uint32_t c = func_8004B414(m, w);
  if (int32_t(c) < 0) {
    settle(s);
  } else {
    if ((c & kFloorBelow) != 0) settle(s);
    func_8004AC8C(m, w + kapu::kObjVel, c);
  }
  Weapon_mine_attack(m, w, kFlightGroup);
  return 0;
}

// A frame lying armed: on the ground, counting the 240-frame fuse down to
// the warning.
uint32_t Weapon_mine_wait(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (ground_step(m, w)) return 0;
  s.set(kFuse, s.get(kFuse) - 1);
  if (s.get(kFuse) == 0) {
    s.set(kapu::kObjState, kWarning);
    s.set(kFuse, kWarningFrames);
  }
  Weapon_mine_attack(m, w, kGroundGroup);
  return 0;
}

// A warning frame: lit two frames in four, a beep every four; explodes
// when the 60 frames are out.
uint32_t Weapon_mine_warn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (ground_step(m, w)) return 0;
  const uint32_t frame = load_u16(m, kapu::kFrameCounter);
  if ((frame & kBlinkBit) != 0) {
    s.set(kapu::kShotColour, kBlinkColour);
    if ((frame & kBeepBit) != 0) Sound_call2(m, kBeepSound, w + kObjPos);
  } else {
    s.set(kapu::kShotColour, rest_colour(s));
  }
  s.set(kFuse, s.get(kFuse) - 1);
  if (s.get(kFuse) == 0) {
    blast(m, w);
    return 0;
  }
  Weapon_mine_attack(m, w, kGroundGroup);
  return 0;
}

// Registers the mine's volume 40 above it in `group`, then clears its
// records for the hit step to fill anew.
uint32_t Weapon_mine_attack(module_instance* m, uint32_t w, uint32_t group) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec s{m, w}, p{m, f.local(0)};
  p.set(kapu::kSvX, s.get(kapu::kObjPosX));
  p.set(kapu::kSvY, s.get(kapu::kObjPosY) - kVolumeRise);
  p.set(kapu::kSvZ, s.get(kapu::kObjPosZ));
  p.set(kapu::kSvPad, 0);
  shot_point(m, w, f.local(0), kVolumeSize, group, w + kShotHitRecord,
             uint32_t(s.get(kDamage)) | kHitWordKind);
  clear_record(m, w + kShotHitRecord);
  clear_record(m, w + kapu::kShotLinkTarget);
  return 0;
}

// The explosion: one burst of the level's size where the mine is; none
// when the 72-byte pool is full.
uint32_t Weapon_mine_blast_spawn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec b{m, e};
  b.set(kBlastMark, 1);
  burst_setup(m, e, load_u8(m, kBurstSizes + uint32_t(guest_rec{m, w}.get(kLevel))));
  copy8(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

}  // namespace q5_shl0b

using namespace q5_shl0b;

PORT_GAME_FILE(mine,
    PORT_FN(0x800D8854, Weapon_mine_start),
    PORT_FN(0x800D8AAC, Weapon_mine_fly),
    PORT_FN(0x800D8C1C, Weapon_mine_wait),
    PORT_FN(0x800D8D14, Weapon_mine_warn),
    PORT_FN(0x800D8E64, Weapon_mine_attack),
    PORT_FN(0x800D8EF4, Weapon_mine_blast_spawn))
