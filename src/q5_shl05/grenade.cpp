// The grenade (special weapon 5): one grenade per shot request, thrown along
// the aim, that falls under gravity and bounces off floors and walls (each
// bounce with a sound and an after-image) until a slow floor bounce lays it
// down; on the ground it blinks for 30 frames and bursts. A hit, a map
// contact or a solid contact bursts it at once; after 150 frames in the air
// its fuse starts all the same. Stage 0x0B's water swallows it with a
// splash; in stages 0x10 and 0x11 it vanishes once it comes down to y = -1.
// Every frame it carries a contact volume and casts a drop shadow.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_shl05/imports.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/weapon_shot.h"

namespace q5_shl05 {
namespace {

using namespace stage_common;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPrevPos;
using kapu::kObjPrevPos16;
using kapu::kShotHitRecord;

// Overlay data: the collision-size record, the spin frames' sprite words
// (u then v, 8 bytes a frame; the low bytes are the texture position), the
// state table and the module's distance word.
constexpr uint32_t kSizeRecord = 0x800D95B0;
constexpr uint32_t kSpinFrames = 0x800D95BC;
constexpr uint32_t kSpinFrameBytes = 8;
constexpr uint32_t kStates = 0x800D95EC;
constexpr uint32_t kPlayerDistance = 0x800D9600;

// The grenade's level rows (four i16 stats, 8 bytes a level), read straight
// by address with the levels of weapon 5's record: stat 0 the damage, stat 2
// the throw speed.
constexpr uint32_t kWeapon = 5;
constexpr uint32_t kRows = 0x80089C6C;
constexpr uint32_t kRowBytes = 8;
constexpr uint32_t kDamageStat = 0, kSpeedStat = 2;
constexpr uint32_t kDamageLevelByte = kapu::weapon_level_addr(kWeapon, kDamageStat);  // 0x800B56CC

// Fields of the grenade's work.
constexpr field<uint8_t> kSpin{9};  // spin frame 0..5
constexpr uint32_t kSpinCount = 6;
constexpr field<uint8_t> kAge{10};  // frames in the air
constexpr field<uint8_t> kNoLife = kapu::kShotLife;  // the grenade keeps no life: 0
constexpr field<uint8_t> kFuse = kapu::kShotLinkSlot;  // +13 once started: frames on the fuse
constexpr field<uint8_t> kSpare{14};  // cleared at the start, read by nothing
constexpr field<uint8_t> kMapProbe = kapu::kObjAirborne;  // +116 = 1 before each map collision
constexpr field<uint32_t> kClearedAtBurst{156};  // the burst clears this word
constexpr uint32_t kAccel = kapu::kShotAccel;
constexpr uint32_t kAfterImageSource = kapu::kShotSprite;  // +136..+187 go into the after-image
constexpr uint32_t kAfterImageBytes = 52;

constexpr uint32_t kSpriteMode = 0x3D48000E;  // mode halfwords 0x000E, 0x3D48
constexpr uint32_t kPrimPlain = 0x2C808080;
constexpr uint32_t kPrimLit = 0x2CFFFFFF;
constexpr field<uint8_t> kTint{kapu::kShotSprPrim.offset};  // the primitive word's low byte
constexpr uint8_t kLitTint = 0xFF;                          // the lit word's
constexpr int32_t kSpriteSize = 24;
constexpr int32_t kBurstSpriteSize = 32;
constexpr uint8_t kBurstSpriteUV = 0xD8;
constexpr int32_t kSpriteLift = 8, kHeldSpriteLift = 16;

constexpr int32_t kGravity = 512;
constexpr int32_t kVelLimit = 0x6000;
constexpr int32_t kVelScale = 256;
constexpr int32_t kLeadBack = 1024;  // the start's previous position: four frames back
constexpr int32_t kSpeedShift = 4;

constexpr uint32_t kStateFly = 1, kStateGround = 3;
constexpr uint32_t kMaxAge = 150;
constexpr int32_t kFuseFrames = 30;
constexpr int32_t kFastBlink = 15;  // from here the tint changes every frame

// Map contacts and their reflections.
constexpr uint32_t kFloorContact = 0x1000;
constexpr int32_t kRestSpeed = 4096;
constexpr uint32_t kBounceKeep = 160;  // 160 / 256 of the speed
constexpr uint32_t kWaterStage = 0x0B;
constexpr uint32_t kVanishStages = 0x10;  // stages 0x10 and 0x11
constexpr uint32_t kVanishStageMask = 0xFE;
constexpr int32_t kWaterLine = -1;

// The contact volume and the shadow.
constexpr uint32_t kVolumeSize = 8;
constexpr uint32_t kHitKind = 0x08000000;
constexpr uint32_t kShadowSize = 24, kShadowShape = 512;
constexpr uint32_t kNoMapDamage = 0;

// Sounds.
constexpr uint32_t kThrowSound = 295;
constexpr uint32_t kBounceSound = 297;
constexpr uint32_t kSplashSound = 258;

// The effects: the burst's sizes by the damage level, the after-image
// (common class 0x83, subtype 0) and the splash (the stage's class 25).
constexpr uint32_t kSmallBurst = 1, kBigBurst = 2;
constexpr uint16_t kAfterImageClass = 0x0083;
constexpr uint16_t kSplashClass = 0x0019;
constexpr uint8_t kPlainEffect = 1;
constexpr uint32_t kAfterImageSprite = 20;

// The distance word: d / 64 while d is below 7168, else 128.
constexpr uint32_t kNearDistance = 7168;
constexpr uint32_t kDistanceShift = 6;
constexpr uint32_t kFarDistance = 128;

// Frames: the contact volume's point; the aim's scratch and results.
constexpr uint32_t kMainFrameBytes = kapu::kSvectorSize;
constexpr uint32_t kAimMatrix = kAimScratchBytes;
constexpr uint32_t kAimDir = kAimMatrix + kapu::kMatrixSize;
constexpr uint32_t kStartFrameBytes = kAimDir + kapu::kVectorSize;

// QUIRK: the signed level bytes index the rows unchecked, as the console
// does.
int32_t grenade_stat(module_instance* m, uint32_t stat) {
  const int32_t lv = weapon_level(m, kWeapon, stat);
  return load_s16(m, kRows + kRowBytes * uint32_t(lv) + 2 * stat);
}

bool vanish_stage(module_instance* m) {
  return (load_u8(m, kapu::kStageByte) & kVanishStageMask) == kVanishStages;
}

// The sprite at the position, raised by `lift`.
void place_sprite(module_instance* m, uint32_t w, int32_t lift) {
  guest_rec s{m, w};
  s.set(kapu::kShotSprX, s.get(kapu::kObjPosX));
  s.set(kapu::kShotSprZ, s.get(kapu::kObjPosZ));
  s.set(kapu::kShotSprY, s.get(kapu::kObjPosY) - lift);
}

// The texture position of the current spin frame.
void show_spin(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  const uint32_t frame = kSpinFrames + kSpinFrameBytes * s.get(kSpin);
  s.set(kapu::kShotSprU, load_u32(m, frame));
  s.set(kapu::kShotSprV, load_u32(m, frame + 4));
}

void advance_spin(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  const uint32_t next = s.get(kSpin) + 1;
  s.set(kSpin, next >= kSpinCount ? 0 : next);
}

// The sprite record of the burst forms: plain tint, frame 0xD8, size 32.
void burst_sprite(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  s.set(kapu::kShotSprMode, kSpriteMode);
  s.set(kapu::kShotSprPrim, kPrimPlain);
  s.set(kapu::kShotSprU, kBurstSpriteUV);
  s.set(kapu::kShotSprV, kBurstSpriteUV);
  s.set(kapu::kShotSprSize, kBurstSpriteSize);
}

// The grenade's sprite record and what follows it (+136..+187) into the
// 72-byte work's +20...
void copy_sprite(module_instance* m, uint32_t w, uint32_t e) {
  for (uint32_t i = 0; i < kAfterImageBytes; i += 4)
    store_u32(m, e + kAfterImageSprite + i, load_u32(m, w + kAfterImageSource + i));
}

// Frees the grenade, clearing +0 first.
void vanish(module_instance* m, uint32_t w) {
  guest_rec{m, w}.set(kapu::kObjFlags, 0);
  func_80031930(m, w);
}

}  // namespace

uint32_t Weapon_grenade_bounce(module_instance* m, uint32_t w);
uint32_t Weapon_grenade_move(module_instance* m, uint32_t w);
uint32_t Weapon_grenade_blast_spawn(module_instance* m, uint32_t w, uint32_t e);
uint32_t Weapon_grenade_dist_update(module_instance* m, uint32_t w);
uint32_t Weapon_grenade_splash_spawn(module_instance* m, uint32_t w, uint32_t e);

namespace {

// Bursts the grenade: the blast where it is (none when the 72-byte pool is
// full), then frees it.
void burst(module_instance* m, uint32_t w) {
  guest_rec{m, w}.set(kClearedAtBurst, 0);
  const uint32_t e = func_80031618(m);
  if (e != 0) Weapon_grenade_blast_spawn(m, w, e);
  vanish(m, w);
}

// The previous-frame copies, the move and both whole-unit positions.
void travel(module_instance* m, uint32_t w) {
  shot_keep_previous(m, w);
  Weapon_grenade_move(m, w);
  func_80030150(m, w + kObjPrevPos16, w + kObjPrevPos);
  func_80030150(m, w + kObjPos16, w + kObjPos);
}

// In stages 0x10 and 0x11 a grenade down at y = -1 or below it (y grows
// downward) vanishes without a burst; true when it did.
bool vanished_below(module_instance* m, uint32_t w) {
  if (!vanish_stage(m) || guest_rec{m, w}.get(kapu::kObjPosY) < kWaterLine) return false;
  vanish(m, w);
  return true;
}

// Lays the grenade down: its fuse starts at 0 in the ground state.
void lay_down(module_instance* m, uint32_t w) {
  guest_rec s{m, w};
  s.set(kFuse, 0);
  s.set(kapu::kObjState, kStateGround);
}

}  // namespace

// Every frame of a grenade: its state's routine, then its contact volume of
// size 8 at the sprite, its drop shadow and its entry for the solid-object
// pass (these also in the frame its routine freed it).
uint32_t Weapon_grenade_main(module_instance* m, uint32_t w) {
  fn_frame f(m, kMainFrameBytes);
  run_state(m, kStates, w, kapu::kObjState.offset);
  // QUIRK: a grenade its routine freed this frame still registers its
  // volume, shadow and solid-object entry, from its memory that stays
  // readable until the pools are committed.
  guest_rec s{m, w}, p{m, f.local(0)};
  p.set(kapu::kSvX, s.get(kapu::kShotSprX));
  p.set(kapu::kSvY, s.get(kapu::kShotSprY));
  p.set(kapu::kSvZ, s.get(kapu::kShotSprZ));
  p.set(kapu::kSvPad, 0);
  shot_point(m, w, p.addr, kVolumeSize, shot_group(m, w), w + kShotHitRecord,
             kHitKind | uint32_t(grenade_stat(m, kDamageStat)));
  func_8002C8CC(m, w, kShadowSize, kShadowShape, 0);
  func_80051BAC(m, w);
  return 0;
}

// Throws the grenade along the aim at the throw speed, falling by 512 a
// frame, its previous position four frames back along the throw; gives back
// the link slot and lays it down at once when it starts on a floor.
uint32_t Weapon_grenade_start(module_instance* m, uint32_t w) {
  fn_frame f(m, kStartFrameBytes);
  guest_rec s{m, w};
  func_800354E0(m, s.get(kapu::kShotLinkSlot));
  s.set(kNoLife, 0);
  s.set(kSpin, 0);
  s.set(kAge, 0);
  clear_record(m, w + kShotHitRecord);
  s.set(kSpare, 0);
  s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kapu::kShotRunKeep);

  const uint32_t dir = f.local(kAimDir);
  aim_direction(m, f.local(0), int32_t(func_80039B80(m)), s.get(kapu::kShotHeading) & 0xFFF, 0,
                f.local(kAimMatrix), dir);
  guest_rec d{m, dir};
  const uint32_t speed = uint32_t(grenade_stat(m, kSpeedStat));
  s.set(kapu::kObjVelX, int32_t(uint32_t(d.get(kapu::kVecX)) * speed) >> kSpeedShift);
  s.set(kapu::kObjVelY, int32_t(uint32_t(d.get(kapu::kVecY)) * speed) >> kSpeedShift);
  s.set(kapu::kObjVelZ, int32_t(uint32_t(d.get(kapu::kVecZ)) * speed) >> kSpeedShift);
  s.set(kapu::kShotAccelX, 0);
  s.set(kapu::kShotAccelY, kGravity);
  s.set(kapu::kShotAccelZ, 0);
  s.set(kapu::kShotContact, 0);
  s.set(kapu::kShotSprMode, kSpriteMode);
  s.set(kapu::kShotSprPrim, kPrimPlain);

  func_80030150(m, w + kObjPos16, w + kObjPos);
  s.set(kapu::kObjPrevPos16Y, s.get(kapu::kObjPos16Y));
  s.set(kapu::kObjPrevPos16X,
        uint32_t(s.get(kapu::kObjPos16X)) - uint32_t(s.get(kapu::kObjVelX)) * kLeadBack);
  s.set(kapu::kObjPrevPos16Z,
        uint32_t(s.get(kapu::kObjPos16Z)) - uint32_t(s.get(kapu::kObjVelZ)) * kLeadBack);
  func_80030150(m, w + kObjPrevPos16, w + kObjPrevPos);

  s.set(kapu::kShotSizeRecord, kSizeRecord);
  show_spin(m, w);
  s.set(kapu::kShotSprSize, kSpriteSize);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowSprite);
  s.set(kMapProbe, 1);
  Weapon_grenade_dist_update(m, w);

  place_sprite(m, w, kSpriteLift);
  s.set(kapu::kObjState, s.get(kapu::kObjState) + 1);
  Sound_call2(m, kThrowSound, w + kObjPos);
  if (Weapon_grenade_bounce(m, w) == 1) lay_down(m, w);
  return 0;
}

// A frame in the air: bursts on any contact; otherwise falls, moves and
// bounces, lies down when a bounce rests it or after 150 frames, and spins.
uint32_t Weapon_grenade_fly(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  Weapon_grenade_dist_update(m, w);
  if (shot_touched(m, w, kNoMapDamage)) {
    burst(m, w);
    return 0;
  }
  s.set(kapu::kShotSprPrim, kPrimPlain);
  travel(m, w);
  if (vanished_below(m, w)) return 0;
  if (Weapon_grenade_bounce(m, w) == 1) lay_down(m, w);
  if (s.get(kAge) >= kMaxAge) {
    lay_down(m, w);
  } else {
    s.set(kAge, s.get(kAge) + 1);
    advance_spin(m, w);
  }
  place_sprite(m, w, kSpriteLift);
  show_spin(m, w);
  return 0;
}

// Sprite and blast at once where the grenade is, then frees it.
uint32_t Weapon_grenade_detonate(module_instance* m, uint32_t w) {
  fn_frame f(m);
  burst_sprite(m, w);
  guest_rec s{m, w};
  const int32_t x = s.get(kapu::kObjPos16X) >> 16, y = s.get(kapu::kObjPos16Y) >> 16,
                z = s.get(kapu::kObjPos16Z) >> 16;
  s.set(kapu::kShotSprX, x);
  s.set(kapu::kObjPosX, x);
  s.set(kapu::kShotSprY, y);
  s.set(kapu::kObjPosY, y);
  s.set(kapu::kShotSprZ, z);
  s.set(kapu::kObjPosZ, z);
  const uint32_t e = func_80031618(m);
  if (e != 0) Weapon_grenade_blast_spawn(m, w, e);
  vanish(m, w);
  return 0;
}

// A frame on the fuse: bursts on any contact or at 30 frames; still moves
// and bounces, spins while it slides, and blinks every other frame for its
// first 15 frames, then every frame.
uint32_t Weapon_grenade_ground(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  if (shot_touched(m, w, kNoMapDamage)) {
    burst(m, w);
    return 0;
  }
  travel(m, w);
  if (vanished_below(m, w)) return 0;
  Weapon_grenade_bounce(m, w);
  place_sprite(m, w, kSpriteLift);
  show_spin(m, w);
  if (s.get(kapu::kObjVelX) != 0) advance_spin(m, w);
  Weapon_grenade_dist_update(m, w);

  const int32_t u = sext8(s.get(kFuse));
  if (u >= kFuseFrames) {
    burst(m, w);
    return 0;
  }
  if (((u & 1) != 0 && u < kFastBlink) || u >= kFastBlink)
    s.set(kapu::kShotSprPrim, s.get(kTint) == kLitTint ? kPrimPlain : kPrimLit);
  s.set(kFuse, uint32_t(u + 1));
  return 0;
}

// Keeps the grenade where it is, shown as the burst's sprite 16 above it.
uint32_t Weapon_grenade_hold(module_instance* m, uint32_t w) {
  fn_frame f(m);
  burst_sprite(m, w);
  func_80030150(m, w + kObjPos16, w + kObjPos);
  guest_rec s{m, w};
  s.set(kapu::kShotSprX, s.get(kapu::kObjPosX));
  s.set(kapu::kShotSprZ, s.get(kapu::kObjPosZ));
  shot_keep_previous(m, w);
  s.set(kapu::kShotSprY, s.get(kapu::kObjPosY) - kHeldSpriteLift);
  s.set(kapu::kObjFlags, s.get(kapu::kObjFlags) | kapu::kShotShowSprite);
  return 0;
}

// The map collision of the frame's move: a floor met slower than 4096 lays
// the grenade to rest (1), a faster one bounces it with 5/8 of its fall and
// half its sideways speed; every contact sounds and leaves an after-image,
// but stage 0x0B's water at y = -1 swallows the grenade with a splash (and
// its walls there are silent). The velocity then turns away from what it met.
uint32_t Weapon_grenade_bounce(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec s{m, w};
  s.set(kMapProbe, 1);
  Weapon_grenade_dist_update(m, w);
  const uint32_t contact = func_8004B414(m, w);
  if (contact == 0) return 0;

  const bool floor = (contact & kFloorContact) != 0;
  uint32_t rests = 0;
  if (floor) {
    const int32_t vy = s.get(kapu::kObjVelY);
    const int32_t fall = vy < 0 ? -vy : vy;
    if (fall <= kRestSpeed) {
      s.set(kapu::kShotAccelXY, 0);
      s.set(kapu::kShotAccelZ, 0);
      s.set(kapu::kObjVelX, 0);
      s.set(kapu::kObjVelY, 0);
      s.set(kapu::kObjVelZ, 0);
      rests = 1;
    } else {
      s.set(kapu::kObjVelX, s.get(kapu::kObjVelX) >> 1);
      s.set(kapu::kObjVelZ, s.get(kapu::kObjVelZ) >> 1);
      s.set(kapu::kObjVelY, (uint32_t(fall) * kBounceKeep) >> 8);
    }
  }

  const bool at_water = load_u8(m, kapu::kStageByte) == kWaterStage &&
                        s.get(kapu::kObjPosY) == kWaterLine;
  if (at_water && floor) {
    func_80031930(m, w);
    Sound_call2(m, kSplashSound, w + kObjPos);
    const uint32_t e = func_80031618(m);
    if (e != 0) {
      copy_sprite(m, w, e);
      Weapon_grenade_splash_spawn(m, w, e);
    }
  } else {
    if (!at_water) Sound_call2(m, kBounceSound, w + kObjPos);
    const uint32_t e = func_80031618(m);
    if (e != 0) {
      guest_rec a{m, e};
      a.set(kapu::kObjClassSubtype, kAfterImageClass);
      a.set(kapu::kObjFlags, kPlainEffect);
      copy_sprite(m, w, e);
    }
  }
  func_8004AC8C(m, w + kapu::kObjVel, contact);
  return rests;
}

// The velocity takes the acceleration, each component held within
// -0x6000..0x6000, and moves the 16.16 position.
uint32_t Weapon_grenade_move(module_instance* m, uint32_t w) {
  fn_frame f(m);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t vel = w + kapu::kObjVel + 2 * k;
    int32_t v = load_s16(m, vel) + load_s16(m, w + kAccel + 2 * k);
    if (v < -kVelLimit) v = -kVelLimit;
    if (v > kVelLimit) v = kVelLimit;
    store_u16(m, vel, uint32_t(v));
    const uint32_t pos = w + kObjPos16 + 4 * k;
    store_u32(m, pos, load_u32(m, pos) + uint32_t(v * kVelScale));
  }
  return 0;
}

// Makes the 72-byte work `e` the grenade's blast where the grenade is:
// size 2 when weapon 5's damage level is not 0, else 1.
uint32_t Weapon_grenade_blast_spawn(module_instance* m, uint32_t w, uint32_t e) {
  fn_frame f(m);
  burst_setup(m, e, load_u8(m, kDamageLevelByte) != 0 ? kBigBurst : kSmallBurst);
  copy8(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

// Stores the grenade's distance from player 0 in the module's word, in
// 64ths while it is below 7168, else 128; returns it.
uint32_t Weapon_grenade_dist_update(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t d = Vec3_distance(m, kapu::kPl0Pos, w + kObjPos);
  const uint32_t v = d < kNearDistance ? d >> kDistanceShift : kFarDistance;
  store_u32(m, kPlayerDistance, v);
  return v;
}

// Makes the 72-byte work `e` (its sprite already copied) the water's splash
// where the grenade is.
uint32_t Weapon_grenade_splash_spawn(module_instance* m, uint32_t w, uint32_t e) {
  fn_frame f(m);
  guest_rec s{m, e};
  s.set(kapu::kObjClassSubtype, kSplashClass);
  s.set(kapu::kObjFlags, kPlainEffect);
  copy8(m, w + kObjPos, e + kapu::kFxBurstPos);
  return 0;
}

}  // namespace q5_shl05

using namespace q5_shl05;

PORT_GAME_FILE(grenade,
    PORT_FN(0x800D8804, Weapon_grenade_main),
    PORT_FN(0x800D8928, Weapon_grenade_start),
    PORT_FN(0x800D8B90, Weapon_grenade_fly),
    PORT_FN(0x800D8D60, Weapon_grenade_detonate),
    PORT_FN(0x800D8DF4, Weapon_grenade_ground),
    PORT_FN(0x800D8FEC, Weapon_grenade_hold),
    PORT_FN(0x800D90B0, Weapon_grenade_bounce),
    PORT_FN(0x800D935C, Weapon_grenade_move),
    PORT_FN(0x800D9450, Weapon_grenade_blast_spawn),
    PORT_FN(0x800D94C0, Weapon_grenade_dist_update),
    PORT_FN(0x800D9574, Weapon_grenade_splash_spawn))
