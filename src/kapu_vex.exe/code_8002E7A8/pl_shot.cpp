// The player's basic shot: a turning sprite that flies from the firing point,
// may home on a locked target for its first nine frames, registers an attack
// segment from its previous to its current position every frame, and ends
// in an impact flash when it hits something or meets a wall or a model, or
// silently when its lifetime runs out. Speed, size, texture, lifetime and
// attack come from tables indexed by player 0's weapon-1 level bytes.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

using port::guest_rec;

// ---- the shot's work (second 268-byte pool) ----------------------------------

constexpr uint8_t kShotShowFlags = 0x2A;  // visible, drawer kind 2, turned sprite
constexpr port::field<uint8_t> kShotAlt{10};  // picks the fourth halfword's value
constexpr port::field<uint8_t> kShotAge = kFxTimer;
// The fourth halfwords of the position (the spawner's slot flag until the
// start) and of its previous copy.
constexpr port::field<int16_t> kShotPosPad = kPlShotSlotFlag;
constexpr port::field<int16_t> kShotPrevPad = kSvPad.within(kObjPrevPos);
constexpr uint16_t kShotPadValue = 0x4208;
constexpr uint16_t kShotPadValueAlt = 0x6208;
// Cleared at the start and not read by the shot.
constexpr port::field<int32_t> kShotClearedWord{76};
constexpr port::field<int16_t> kShotClearedHalf{80};
constexpr port::field<int16_t> kShotHeading{100};
constexpr uint32_t kShotHeadingMask = 0xFFF;
constexpr uint32_t kShotCollRecord = 0x80097DA0;  // collision parameters of the map step
constexpr port::field<int16_t> kShotContact = kObjSolidResult;  // +124, last frame's model contact
// The sprite record at +136.
constexpr port::field<uint32_t> kShotTexture = kSpriteRecTexture.within(kFxRecord268);
constexpr port::field<uint32_t> kShotColour = kSpriteRecColour.within(kFxRecord268);
constexpr port::field<int16_t> kShotSprX = kSpriteRecX.within(kFxRecord268);
constexpr port::field<int16_t> kShotSprY = kSpriteRecY.within(kFxRecord268);
constexpr port::field<int16_t> kShotSprZ = kSpriteRecZ.within(kFxRecord268);
constexpr port::field<uint16_t> kShotUv = kSpriteRecUv.within(kFxRecord268);
constexpr port::field<int16_t> kShotHalfSize = kSpriteRecHalfSize.within(kFxRecord268);
constexpr port::field<int16_t> kShotTurn = kSpriteRecTurn.within(kFxRecord268);
constexpr uint16_t kShotCell = 0x60C0;  // u 0xC0, v 0x60
constexpr int16_t kShotTurnStep = 5;    // 5/64 of a turn per frame
// Unit direction (4096 = 1) and the fourth halfword.
constexpr uint32_t kShotDir = 164;
constexpr port::field<int16_t> kShotDirX = kSvX.within(kShotDir);
constexpr port::field<int16_t> kShotDirY = kSvY.within(kShotDir);
constexpr port::field<int16_t> kShotDirZ = kSvZ.within(kShotDir);
constexpr port::field<int16_t> kShotDirPad = kSvPad.within(kShotDir);
// The locked target's position, written by its hit registration: x and y,
// then z with the fourth halfword, as words (both zero: no target seen).
constexpr port::field<uint32_t> kShotTargetXY{kRecvPoint};
constexpr port::field<uint32_t> kShotTargetZ{kRecvPoint + 4};

// The 16.16 position and its previous copy are moved in two 8-byte halves:
// x and y, then z with the word after it.
constexpr uint32_t kShotPos16Tail = kObjPos16 + 8;
constexpr uint32_t kShotPrevPos16Tail = kObjPrevPos16 + 8;

constexpr uint8_t kStateFly = 1;

// ---- level tables -------------------------------------------------------------

// Player 0's weapon-1 level bytes: A picks texture, size and attack, B speed
// and lifetime.
constexpr uint32_t kShotWeaponRec = kPl00Work + kPlWeaponRecs + kWeaponRecSize * 1;
constexpr uint32_t kLevelA = kShotWeaponRec + 0;
constexpr uint32_t kLevelB = kShotWeaponRec + 2;
constexpr uint32_t kShotTextures = 0x80097DAC;   // u32 by level A
constexpr uint32_t kShotSizes = 0x80097DCC;      // u8 by level A
constexpr uint32_t kShotSpeeds = 0x80097DD4;     // u8 by level B
constexpr uint32_t kShotRowsWord = 0x80089EB0;   // weapon 1's 8-byte level rows
constexpr uint32_t kLevelRowSize = 8;
constexpr port::field<int16_t> kRowAttack{0};    // by level A
constexpr port::field<int16_t> kRowLifetime{4};  // by level B
constexpr uint32_t kShotAttackKind = 0x08000000;

// QUIRK: the level bytes index the tables without a bound, and every shot
// reads player 0's bytes, whoever fired it.
int32_t level_a(module_instance* m) { return load_s8(m, kLevelA); }
int32_t level_b(module_instance* m) { return load_s8(m, kLevelB); }
guest_rec level_row(module_instance* m, int32_t level) {
  return guest_rec{m, load_u32(m, kShotRowsWord) + kLevelRowSize * uint32_t(level)};
}

// ---- other fixed addresses --------------------------------------------------------

// The weapon display's hold byte, cleared when a shot starts.
constexpr uint32_t kHudShotByte = kHudWeapon + kHwHold.offset;
// Camera: non-zero +8 while the event camera runs; then the low halfword of
// its pitch word aims the shot up or down.
constexpr port::field<uint8_t> kEventCameraOn = kCamStyle;
constexpr port::field<int16_t> kEventCameraPitch{kCamPitch.offset};
constexpr uint32_t kNoContact = 0;
constexpr uint32_t kStruck = 0x7FFF;  // the attack connected
constexpr uint32_t kShotSound = 154;

// Homing.
constexpr int32_t kFarDiff = 26750;
constexpr uint32_t kFarShift = 2;
struct turn_limit { uint32_t max_age; int32_t sin; int32_t cos; };
constexpr turn_limit kTurnWide{3, 1060, 0x0F746EA4};   // 15 degrees, ages 1-3
constexpr turn_limit kTurnMid{8, 143, 0x0FFD813C};     // 2 degrees, ages 4-8
constexpr turn_limit kTurnLast{255, 71, 0x0FFF604C};   // 1 degree, once
constexpr uint32_t kSpeedShift = 4;

// Impact flash (class 0x82, subtype 1, drawer kind 2).
constexpr uint8_t kFlashFlags = 9;
constexpr uint8_t kFlashSubtype = 1;
constexpr port::field<uint8_t> kFlashWallFlag = kFxParam0;

// Frame of the flight: the target difference, the unit target and the
// turned direction.
constexpr uint32_t kFlyDiff = 0;
constexpr uint32_t kFlyUnit = kFlyDiff + kVectorSize;
constexpr uint32_t kFlyTurned = kFlyUnit + kSvectorSize;
constexpr uint32_t kFlyFrameBytes = kFlyTurned + kSvectorSize;  // 32

// Frame of the start: the rotation angles, the matrix, the forward vector
// and its rotated form.
constexpr uint32_t kInitAngles = 0;
constexpr uint32_t kInitMatrix = kInitAngles + kSvectorSize;
constexpr uint32_t kInitForward = kInitMatrix + kMatrixSize;
constexpr uint32_t kInitDir = kInitForward + kSvectorSize;
constexpr uint32_t kInitFrameBytes = kInitDir + kVectorSize;
constexpr int16_t kForwardZ = -4096;

// The shot file's own copy of the lock-on slot release: clears slot n's bit
// of the claim word.
void lock_slot_release(module_instance* m, int32_t n) {
  store_u32(m, kRecvMask, load_u32(m, kRecvMask) & ~shr(kSlotBit0, uint32_t(n) & 31));
}

// Velocity from the unit direction at the level's speed (1/256 unit a frame).
void shot_velocity(module_instance* m, guest_rec w) {
  int32_t s = load_u8(m, kShotSpeeds + uint32_t(level_b(m)));
  w.set(kObjVelX, (s * w.get(kShotDirX)) >> kSpeedShift);
  w.set(kObjVelY, (s * w.get(kShotDirY)) >> kSpeedShift);
  w.set(kObjVelZ, (s * w.get(kShotDirZ)) >> kSpeedShift);
}

// The whole-unit position and the sprite's: the integer parts of the 16.16
// position.
void shot_place(guest_rec w) {
  const int32_t x = w.get(kObjPos16X) >> 16, y = w.get(kObjPos16Y) >> 16;
  const int32_t z = w.get(kObjPos16Z) >> 16;
  w.set(kObjPosX, x);
  w.set(kShotSprX, x);
  w.set(kObjPosY, y);
  w.set(kShotSprY, y);
  w.set(kObjPosZ, z);
  w.set(kShotSprZ, z);
}

// Gives up the lock.
void drop_lock(module_instance* m, guest_rec w) {
  lock_slot_release(m, w.get(kPlShotLockSlot));
  w.set(kPlShotLock, 0);
}

// Frees the shot's slot at the frame's commit (the console writes the
// pool's release inline) and stops it; a held lock-on slot is given back.
void shot_release(module_instance* m, guest_rec w) {
  func_80031930(m, w.addr);
  if (w.get(kPlShotLock) & kPlShotLockHeld) lock_slot_release(m, w.get(kPlShotLockSlot));
}

// Turns the direction toward the locked target's position, by at most the
// angle of the shot's age; at the last turn the lock is given up.
void shot_home(module_instance* m, guest_rec w, uint32_t frame) {
  if (w.get(kShotTargetXY) == 0 && w.get(kShotTargetZ) == 0) {
    drop_lock(m, w);
    return;
  }
  guest_rec d{m, frame + kFlyDiff};
  int32_t dx = int32_t(w.get(kRecvPointX)) - w.get(kObjPosX);
  int32_t dy = int32_t(w.get(kRecvPointY)) - w.get(kObjPosY);
  int32_t dz = int32_t(w.get(kRecvPointZ)) - w.get(kObjPosZ);
  auto far = [](int32_t v) { return v > kFarDiff || v < -kFarDiff; };
  if (far(dx) || far(dy) || far(dz)) {
    dx >>= kFarShift;
    dy >>= kFarShift;
    dz >>= kFarShift;
  }
  d.set(kVecX, dx);
  d.set(kVecY, dy);
  d.set(kVecZ, dz);
  VectorNormalS(m, frame + kFlyDiff, frame + kFlyUnit);
  uint32_t age = w.get(kShotAge);
  const turn_limit& t = age <= kTurnWide.max_age ? kTurnWide
                        : age <= kTurnMid.max_age ? kTurnMid
                                                  : kTurnLast;
  func_80033F04(m, frame + kFlyTurned, frame + kFlyUnit, w.addr + kShotDir, uint32_t(t.sin), t.cos);
  if (&t == &kTurnLast) drop_lock(m, w);
  fx_copy8(m, frame + kFlyTurned, w.addr + kShotDir);
  shot_velocity(m, w);
}

}  // namespace

// Registers the shot's attack segment from its previous to its current
// position; the side follows the owner (player 0 or another).
uint32_t Pl_shot_segment(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  const int32_t size = guest_rec{m, work}.get(kShotHalfSize);
  const int32_t attack = level_row(m, level_a(m)).get(kRowAttack);
  pl_shot_segment_add(m, work, uint32_t(size), uint32_t(attack) | kShotAttackKind);
  return 0;
}

// Spawns the impact flash at the shot's position; `wall` tells the flash
// whether the shot met a wall or model (1) or struck its target (0).
uint32_t Pl_shot_impact_spawn(module_instance* m, uint32_t work, uint32_t wall) {
  port::fn_frame f(m);
  uint32_t fx = fx_sprite_spawn_at(m, work + kObjPos);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kObjClass, kFxClassFlash);
  e.set(kObjFlags, kFlashFlags);
  e.set(kFlashWallFlag, wall);
  e.set(kObjSubtype, kFlashSubtype);
  return 0;
}

// Starts a shot: shown and kept through room changes, aimed along the
// firing heading (and the event camera's pitch while it is on), its sprite
// and speed set from the level tables; a lock without a seen target is
// given back. Registers the first segment and plays the firing sound.
uint32_t Pl_shot_init(module_instance* m, uint32_t work) {
  port::fn_frame f(m, kInitFrameBytes);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kShotShowFlags);
  w.set(kObjRunFlags, w.get(kObjRunFlags) | kFxKeepThroughRooms);
  store_u8(m, kHudShotByte, 0);
  w.set(kObjGroundRec, kShotCollRecord);
  clear_bytes(m, work + kPlShotHitRecord, kPlShotHitBytes);

  guest_rec angles{m, f.local(kInitAngles)}, fwd{m, f.local(kInitForward)};
  guest_rec dir{m, f.local(kInitDir)};
  guest_rec cam{m, kCameraWork};
  int32_t pitch = cam.get(kEventCameraOn) != 0 ? cam.get(kEventCameraPitch) : 0;
  angles.set(kSvX, pitch);
  angles.set(kSvY, uint32_t(w.get(kShotHeading)) & kShotHeadingMask);
  angles.set(kSvZ, 0);
  RotMatrixYXZ(m, angles.addr, f.local(kInitMatrix));
  fwd.set(kSvX, 0);
  fwd.set(kSvY, 0);
  fwd.set(kSvZ, kForwardZ);
  ApplyMatrix(m, f.local(kInitMatrix), fwd.addr, dir.addr);
  w.set(kShotDirX, dir.get(kVecX));
  w.set(kShotDirY, dir.get(kVecY));
  w.set(kShotDirZ, dir.get(kVecZ));
  w.set(kShotDirPad, 0);

  w.set(kShotClearedHalf, 0);
  w.set(kShotClearedWord, 0);
  shot_velocity(m, w);

  shot_place(w);

  int32_t a = level_a(m);
  w.set(kShotTexture, load_u32(m, kShotTextures + 4 * uint32_t(a)));
  w.set(kShotColour, kSpriteColourGrey);
  w.set(kShotUv, kShotCell);
  w.set(kShotHalfSize, load_u8(m, kShotSizes + uint32_t(a)));

  fx_copy8(m, work + kShotPos16Tail, work + kShotPrevPos16Tail);
  fx_copy8(m, work + kObjPos16, work + kObjPrevPos16);
  fx_copy8(m, work + kObjPos, work + kObjPrevPos);
  w.set(kShotContact, 0);
  w.set(kShotAge, 0);
  w.set(kFxBehaviour, 0);
  w.set(kObjState, kStateFly);

  uint16_t pad = w.get(kShotAlt) != 0 ? kShotPadValueAlt : kShotPadValue;
  w.set(kShotPrevPad, pad);
  w.set(kShotPosPad, pad);

  if ((w.get(kPlShotLock) & kPlShotLockHeld) && w.get(kShotTargetXY) == 0 &&
      w.get(kShotTargetZ) == 0)
    drop_lock(m, w);

  Pl_shot_segment(m, work);
  Sound_call2(m, kShotSound, work + kObjPos);
  return 0;
}

// One frame of flight: an impact (struck, wall, or a model touched last
// frame) spawns the flash and ends the shot; otherwise it ages and expires
// at its lifetime, homes while locked, turns its sprite, moves and registers
// its segment.
uint32_t Pl_shot_fly(module_instance* m, uint32_t work) {
  port::fn_frame f(m, kFlyFrameBytes);
  guest_rec w{m, work};
  uint32_t r = func_80037694(m, work, 0);
  if (r != kNoContact || w.get(kShotContact) != 0) {
    Pl_shot_impact_spawn(m, work, r == kStruck ? 0 : 1);
    shot_release(m, w);
    return 0;
  }
  fx_copy8(m, work + kObjPos16, work + kObjPrevPos16);
  fx_copy8(m, work + kObjPos, work + kObjPrevPos);
  fx_copy8(m, work + kShotPos16Tail, work + kShotPrevPos16Tail);
  uint32_t age = w.get(kShotAge);
  w.set(kShotAge, age + 1);
  if (int32_t(age) >= level_row(m, level_b(m)).get(kRowLifetime)) {
    shot_release(m, w);
    return 0;
  }
  if (w.get(kPlShotLock) & kPlShotLockHeld) shot_home(m, w, f.local(0));
  w.set(kShotTurn, w.get(kShotTurn) + kShotTurnStep);

  w.set(kObjPos16X, w.get(kObjPos16X) + int32_t(uint32_t(w.get(kObjVelX)) << 8));
  w.set(kObjPos16Y, w.get(kObjPos16Y) + int32_t(uint32_t(w.get(kObjVelY)) << 8));
  w.set(kObjPos16Z, w.get(kObjPos16Z) + int32_t(uint32_t(w.get(kObjVelZ)) << 8));
  shot_place(w);
  Pl_shot_segment(m, work);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl_shot,
    PORT_FN(0x800437F8, Pl_shot_init),
    PORT_FN(0x80043A8C, Pl_shot_fly),
    PORT_FN(0x80043E00, Pl_shot_impact_spawn),
    PORT_FN(0x80043E78, Pl_shot_segment))
