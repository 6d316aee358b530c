// The player's strike: a short-lived work that for eleven frames registers an
// attack segment between one of its owner's feet and the owner's body, and
// stops with a spark when the segment connects or meets a wall. The owner's
// strike-result word reads 1 only in the frame between the contact and the
// strike's end.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/slot_work.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

// The strike's work (second 268-byte pool).
constexpr port::field<uint8_t> kStrikeFramesLeft = kFxTimer;
constexpr port::field<uint8_t> kStrikeFoot = kFxParam2;  // non-zero: the first foot point
// The low byte of the spawner's slot flag.
constexpr port::field<uint8_t> kStrikeSlotFlag{kPlShotSlotFlag.offset};
constexpr uint32_t kStrikePoint = kObjPos;               // 8 bytes
constexpr uint32_t kStrikeBack = kObjPrevPos;            // 8 bytes: the segment's other end
constexpr uint8_t kStrikeFrames = 11;

constexpr uint8_t kStateActive = 1;
constexpr uint8_t kStateEnd = 2;

// Owner fields: the two foot points (model parts 11 and 14) and the strike
// result.
constexpr uint32_t kOwnerFootA = kPlJoints + kSvectorSize * 11;
constexpr uint32_t kOwnerFootB = kPlJoints + kSvectorSize * 14;
constexpr port::field<uint32_t> kOwnerStrikeResult{408};
constexpr uint32_t kStrikeHit = 1;

// Segment registration.
constexpr uint32_t kStrikeSize = 32;
constexpr uint32_t kStrikeAttack = 0x28000008;

constexpr uint32_t kStrikeSound = 150;

// Spark: class 0x84 subtype 0, alive, drawer kind 0.
constexpr uint8_t kSparkFlags = 1;

// The owner's work, from its slot id.
uint32_t owner_of(module_instance* m, guest_rec w) {
  return func_80036294(m, w.get(kPlShotOwner));
}

// The owner's foot point the strike follows (by the fire slot).
uint32_t foot_point(module_instance* m, guest_rec w) {
  return owner_of(m, w) + (w.get(kStrikeFoot) != 0 ? kOwnerFootA : kOwnerFootB);
}

}  // namespace

// Moves the strike point to the owner's foot and registers the segment from
// it back to the previous end; the point becomes the next segment's end.
uint32_t Pl_strike_segment(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  fx_copy8(m, foot_point(m, guest_rec{m, work}), work + kStrikePoint);
  pl_shot_segment_add(m, work, kStrikeSize, kStrikeAttack);
  fx_copy8(m, work + kStrikePoint, work + kStrikeBack);
  return 0;
}

// Spawns the spark at the strike point.
uint32_t Pl_strike_spark_spawn(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  uint32_t fx = fx_sprite_spawn_at(m, work + kStrikePoint);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kObjClassSubtype, kFxClassSpark);
  e.set(kObjFlags, kSparkFlags);
  return 0;
}

// Starts a strike: picks the foot by the fire slot, clears the owner's
// strike result, gives back a lock-on slot the spawner claimed, and
// registers the first segment with the strike's sound.
uint32_t Pl_strike_init(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  w.set(kStrikeFoot, w.get(kStrikeSlotFlag));
  guest_rec{m, owner_of(m, w)}.set(kOwnerStrikeResult, 0);
  if (w.get(kPlShotLock) & kPlShotLockHeld) func_800354E0(m, uint32_t(w.get(kPlShotLockSlot)));
  clear_bytes(m, work + kPlShotHitRecord, kPlShotHitBytes);
  w.set(kStrikeFramesLeft, kStrikeFrames);
  w.set(kObjGroundRec, 0);
  w.set(kObjState, kStateActive);
  uint32_t foot = foot_point(m, w);
  fx_copy8(m, foot, work + kStrikeBack);
  fx_copy8(m, foot, work + kStrikePoint);
  Pl_strike_segment(m, work);
  Sound_call2(m, kStrikeSound, work + kStrikePoint);
  return 0;
}

// One active frame: the segment reaches back to the owner's body; the
// strike ends when its frames run out, else a connection or wall stops it
// with a spark and marks the owner's strike as a hit.
uint32_t Pl_strike_run(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  uint32_t owner = owner_of(m, w);
  fx_copy8(m, owner + kObjPos, work + kStrikeBack);
  uint32_t t = w.get(kStrikeFramesLeft);
  w.set(kStrikeFramesLeft, t - 1);
  if (t == 1) {
    func_80031930(m, work);  // the console writes the pool's release inline
    return 0;
  }
  if (func_80037694(m, work, 0) == 0) {
    Pl_strike_segment(m, work);
    return 0;
  }
  Pl_strike_spark_spawn(m, work);
  w.set(kObjState, kStateEnd);
  guest_rec{m, owner}.set(kOwnerStrikeResult, kStrikeHit);
  return 0;
}

// The frame after a contact: the owner's strike result is cleared again and
// the strike ends.
uint32_t Pl_strike_end(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  guest_rec{m, owner_of(m, w)}.set(kOwnerStrikeResult, 0);
  func_80031930(m, work);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl_strike,
    PORT_FN(0x800433FC, Pl_strike_init),
    PORT_FN(0x800434F0, Pl_strike_run),
    PORT_FN(0x800435BC, Pl_strike_end),
    PORT_FN(0x800435F8, Pl_strike_segment),
    PORT_FN(0x80043740, Pl_strike_spark_spawn))
