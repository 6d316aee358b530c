/*
 * Runs a scripted guard whose whole state lives in one guest work record, so a frame's progress is
 * carried by the fields the routines leave for each other. Set-up fills the record and moves the
 * mode on to the script runner, which turns command bytes into an action number, animation, speed,
 * target and timer. On a wait marker it advances the mode to the per-frame step, which dispatches
 * the action, then checks for hits and the player before it animates and resolves collision. That
 * check can replace the script address and put the mode back to 1, so callers must finish their
 * own writes to both fields before they call the step.
 */
#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_sentry.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using port::load_s16;
using port::load_u16;
using port::load_u8;

// The sentry's fields of its 960-byte work.
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kActionParam{100};
constexpr field<int16_t> kAngleX = kapu::kObjAngleX;
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;
constexpr field<uint32_t> kMotionData = kapu::kObjGroundRec;
constexpr uint32_t kHome = 840;  // x +840, y +842, z +844
constexpr field<int16_t> kHomeX{840};
constexpr field<int16_t> kHomeZ{844};
constexpr field<int16_t> kHomeHeading{848};
constexpr field<uint32_t> kScriptTable{852};
// Guest address of the next command byte, kept between calls.
constexpr field<uint32_t> kScript{856};
constexpr field<uint8_t> kSense{860};
constexpr uint32_t kSenseNoticed = 0x01;
constexpr uint32_t kSenseArmed = 0x02;  // attack armed: not in the draw list
constexpr field<uint8_t> kAttackLevel{861};
constexpr field<int16_t> kTimer{862};
constexpr field<uint32_t> kCollision{864};
// Commands 0x03 and 0x09 store world coordinates in this pair; 0x08 reuses it for an operand times
// 8 and a random 0 to 63.
constexpr field<int16_t> kTargetX{868};
constexpr field<int16_t> kTargetZ{870};
constexpr field<int16_t> kRandom{872};
constexpr field<uint32_t> kActionEntry{884};
constexpr field<int16_t> kActionFlag{888};
constexpr field<uint32_t> kAttackWord{892};
constexpr uint32_t kAttackPos = 896;
constexpr field<uint32_t> kHitWord{904};
constexpr field<uint8_t> kHitKind{907};  // bits 24..31 of the hit word
constexpr uint32_t kHitKindHurts = 0x08;  // bit 27
constexpr field<uint32_t> kHitFlags{908};

// Stage data.
constexpr uint32_t kFirstScript = 0x80117BF6;
constexpr uint32_t kAlertScript = 0x80117C54;
constexpr uint32_t kHurtScript = 0x80117C74;
constexpr uint32_t kSubtypeRecs = 0x80117C94;
constexpr uint32_t kSubtypeRecBytes = 56;
// Each table holds four 32-bit script addresses, 16 bytes in all, so the three end at +48 where
// the half-sizes begin.
constexpr uint32_t kIdleTable = 0, kAlertTable = 16, kHurtTable = 32;
constexpr field<int16_t> kHomeHalfX{48};
constexpr field<int16_t> kHomeHalfZ{50};
constexpr field<int16_t> kNoticeHalfX{52};
constexpr field<int16_t> kNoticeHalfZ{54};
constexpr uint32_t kActionEntries = 0x80117E8C;
constexpr uint32_t kMotion = 0x80117EB0;
// Indexed by +9. The 36 bytes up to kBlockCentre hold nine four-byte entries, 0 to 8, and command
// 0x09 is stored as action 3.
constexpr uint32_t kActions = 0x80117ECC;
constexpr uint32_t kBlockCentre = 0x80117EF0;  // i16 x at +0, z at +4
constexpr uint32_t kBlockOn = 0x8011F494;
constexpr int32_t kBlockHalfX = 170, kBlockHalfZ = 250;

// The room bytes that switch the blocking box on.
constexpr uint32_t kBlockRoomA = 0x800C1B88, kBlockRoomB = 0x800C1B89, kBlockRoomC = 0x800C1B8A;
constexpr uint32_t kBlockRoomBValue = 25, kBlockRoomCValue = 3;

constexpr uint32_t kScale = 512;
constexpr uint32_t kColour = 0x4210;
constexpr uint32_t kAttackIdle = 0x04800000;
constexpr int32_t kWakeRange = 8000;
constexpr int32_t kNearPlayer = 100;
constexpr uint32_t kAttackSize = 60;
constexpr uint32_t kAttackRange = 0x8000;
constexpr uint32_t kDrawListKind = 3;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;

// Player states the sentry in animation 0 does not notice: below 7 but
// 2 (running) and 3.
constexpr uint32_t kNoticedStateFrom = 7;

// Script commands.
enum opcode : uint32_t {
  kOpAnimTimer = 0x01,
  kOpAnimEntry = 0x02,
  kOpMoveHome = 0x03,
  kOpMoveTimed = 0x04,
  kOpCall = 0x05,
  kOpAction6 = 0x06,
  kOpAnimParam = 0x07,
  kOpWander = 0x08,
  kOpMovePlayer = 0x09,
  kOpJump = 0x90,
  kOpPick = 0x91,
  kOpArm = 0x92,
  kOpArmStrong = 0x93,
  kOpDisarm = 0x94,
  kOpTurnAbout = 0x95,
};
constexpr uint32_t kOpcodeSetsAction = 0x80;  // opcodes below it are +9
// Tested as a bit, not as a whole value, so an opcode must keep bit 6 clear; all those listed do.
constexpr uint32_t kWaitMarker = 0x40;
constexpr uint32_t kEntryAnim = 3;  // taken by 0x02 only while +172 is 0
constexpr uint32_t kCallSoundA = 429, kCallSoundB = 430;
constexpr uint32_t kArmWord = 0x04800001, kArmStrongWord = 0x05800001;
constexpr uint32_t kRandomMask = 0x3F;
constexpr uint32_t kPickMask = 3;
constexpr uint32_t kSkippedMoveBytes = 6;  // the command and the byte after it
// MENDED: the console runs commands until a wait marker with no limit, so
// a script path without one hangs the game; one call runs at most this many
// commands and goes on from the next one in the next frame
// (St19SentryTest.JumpToSelfReturnsAfter256Commands).
constexpr uint32_t kCommandsPerCall = 256;

// Subtype 2 gives 0x80117C94 + 112 = 0x80117D04. Nine records, subtypes 0 to 8, fit before
// kActionEntries.
uint32_t subtype_rec(guest_rec& w) { return kSubtypeRecs + kSubtypeRecBytes * w.get(kapu::kObjSubtype); }

bool near_points(module_instance* m, uint32_t a, uint32_t b, int32_t c, int32_t d) {
  return st19_box_near(load_s16(m, a), load_s16(m, a + 4), load_s16(m, b), load_s16(m, b + 4), c, d);
}

// +9 and +10 in one store.
void set_action_step0(guest_rec& w, uint32_t action) {
  w.set(kapu::kObjBehaviour, action);
  w.set(kapu::kObjSubState, 0);
}

}  // namespace

// Adding the half-size first lets one unsigned compare check both ends. With c = 100, a difference
// of -100 becomes 0 and passes, 99 becomes 199 and passes, 100 becomes 200 and fails, and -101
// wraps to 65435 or more and fails. A half-size of zero or less matches nothing.
bool st19_box_near(int32_t ax, int32_t az, int32_t bx, int32_t bz, int32_t c, int32_t d) {
  if (uint16_t(ax - bx + c) >= 2 * c) return false;
  return uint16_t(az - bz + d) < 2 * d;
}

// 1 when two points lie within the half-sizes given of each other on x and z.
uint32_t St19_box_near(module_instance* m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  fn_frame f(m);
  // Only the low halves of c and d count, read as signed.
  return near_points(m, a, b, int16_t(c), int16_t(d)) ? 1 : 0;
}

// The sentry's set-up, then its first frame.
uint32_t St19_sentry_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kCollision, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  w.set(kHitWord, 0);
  w.set(kHitFlags, 0);
  w.set(kAttackWord, kAttackIdle);
  w.set(kScript, kFirstScript);
  w.set(kSense, 0);
  // Level 1 is non-zero, so the attack volume is offered and noticing can start the alert script,
  // and below 2, so a hit can switch the script table.
  w.set(kAttackLevel, 1);
  w.set(kTimer, 0);
  // The idle table is at offset 0 of the record, so this selects it. The subtype must already be
  // set.
  w.set(kScriptTable, subtype_rec(w));
  if (load_u8(m, kBlockRoomA) != 0 && load_u8(m, kBlockRoomB) == kBlockRoomBValue &&
      load_u8(m, kBlockRoomC) == kBlockRoomCValue)
    store_u8(m, kBlockOn, 1);
  w.set(kAngleX, 0);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kSpeed, 0);
  w.set(kMotionData, kMotion);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjAnimNumber, 0);
  w.set(kapu::kObjSubStep, 0);
  set_action_step0(w, 0);
  // The spawn position becomes home: the base for the offsets of command 0x03 and the centre of
  // the box in which the player is watched.
  copy8(m, w.at(kapu::kObjPos), w.at(kHome));
  w.set(kAngleZ, 0);
  w.set(kHomeHeading, w.get(kapu::kObjHeading));
  // Advanced before the step below, because the step can itself write the mode.
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  func_800322A8(m, work, 0, 0);
  St19_sentry_step(m, work);
  return 0;
}

// QUIRK: a 0x03 dropped while the player is near still leaves +9 = 3, from
// its opcode byte.
uint32_t St19_sentry_script_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t p = w.get(kScript);
  for (uint32_t commands = 0; commands < kCommandsPerCall; ++commands) {
    const uint32_t op = load_u8(m, p);
    uint32_t q = p + 1;
    // Each read moves q past one operand, so the order of reads within a case is the byte layout
    // of that command.
    auto u8_at = [&] { return load_u8(m, q++); };
    auto i8_at = [&] { return load_s8(m, q++); };
    // Written before the command is decoded. When several commands run in one call, the last one
    // below 0x80 decides the action.
    if (op < kOpcodeSetsAction) w.set(kapu::kObjBehaviour, op);
    switch (op) {
      case kOpAnimTimer: {
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kTimer, u8_at() * 16);
        break;
      }
      case kOpAnimEntry: {
        const uint32_t anim = u8_at();
        if (anim != kEntryAnim || w.get(kapu::kObjAnimNumber) == 0) w.set(kapu::kObjAnimNumber, anim);
        w.set(kActionFlag, 1);
        w.set(kTimer, 0);
        w.set(kActionEntry, kActionEntries + 4 * u8_at());
        break;
      }
      case kOpMoveHome: {
        if (near_points(m, kapu::kPl0Pos, w.at(kapu::kObjPos), kNearPlayer, kNearPlayer)) {
          // The command is five bytes (opcode, animation, speed, x, z). The sixth is the place of
          // a wait marker, which is passed over untested, so the run goes on in this same call.
          p += kSkippedMoveBytes;
          continue;
        }
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kSpeed, uint32_t(i8_at() * 16));
        // Offsets are signed steps of 16 from home: home x 1000 with operand -5 gives 920.
        w.set(kTargetX, uint32_t(w.get(kHomeX) + i8_at() * 16));
        w.set(kTargetZ, uint32_t(w.get(kHomeZ) + i8_at() * 16));
        break;
      }
      case kOpMoveTimed: {
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kSpeed, uint32_t(i8_at() * 16));
        // Units of 8 here, against 16 for command 0x01.
        w.set(kTimer, u8_at() * 8);
        break;
      }
      case kOpCall:
        // Also clears the sub-state, which the plain write of +9 above leaves as it was.
        set_action_step0(w, op);
        Sound_call2(m, kCallSoundA, w.at(kapu::kObjPos));
        Sound_call2(m, kCallSoundB, w.at(kapu::kObjPos));
        break;
      case kOpAction6:
        set_action_step0(w, op);
        break;
      case kOpAnimParam:
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kActionParam, u8_at());
        break;
      case kOpWander: {
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kSpeed, uint32_t(i8_at() * 16));
        w.set(kTargetX, u8_at() * 8);
        w.set(kTargetZ, rand(m) & kRandomMask);
        w.set(kRandom, rand(m) & kRandomMask);
        w.set(kActionFlag, 1);
        set_action_step0(w, op);
        w.set(kActionEntry, kActionEntries + 4 * u8_at());
        break;
      }
      case kOpMovePlayer: {
        // Replaces the 9 written above, so this shares the action of 0x03. Its target is offset
        // from where the player stands now, not from home, and there is no near-player test.
        w.set(kapu::kObjBehaviour, kOpMoveHome);
        w.set(kapu::kObjAnimNumber, u8_at());
        w.set(kSpeed, uint32_t(i8_at() * 16));
        w.set(kTargetX, uint32_t(load_s16(m, kapu::kPl0Pos) + i8_at() * 16));
        w.set(kTargetZ, uint32_t(load_s16(m, kapu::kPl0Pos + 4) + i8_at() * 16));
        break;
      }
      case kOpJump: {
        const uint32_t operand = q;
        // The offset counts from the operand byte itself, not from the byte after it: -1 lands on
        // the jump's own opcode.
        q = operand + uint32_t(i8_at());
        break;
      }
      case kOpPick:
        // Picks one of four scripts from whichever table the sense routine last selected.
        q = load_u32(m, w.get(kScriptTable) + 4 * (rand(m) & kPickMask));
        break;
      case kOpArm:
      case kOpArmStrong:
        w.set(kAttackWord, op == kOpArm ? kArmWord : kArmStrongWord);
        w.set(kSense, w.get(kSense) | kSenseArmed);
        break;
      case kOpDisarm:
        w.set(kAttackWord, kAttackIdle);
        w.set(kSense, w.get(kSense) & ~kSenseArmed);
        break;
      case kOpTurnAbout:
        // A full turn is 4096, so flipping bit 11 adds half a turn: 0x300 becomes 0xB00 and 0xB00
        // becomes 0x300.
        w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) & 0xFFF) ^ 0x800);
        break;
      default:
        break;
    }
    // Looks at the byte after the operands, or at the target byte after a jump or pick.
    if (load_u8(m, q) & kWaitMarker) {
      // Script and mode are stored before the step, since its sense pass may install another
      // script and set mode 1. Storing them afterwards would undo that switch.
      w.set(kScript, q + 1);
      w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      St19_sentry_step(m, work);
      return 0;
    }
    p = q;
  }
  // The command limit was reached: the mode is unchanged, so the next frame resumes here, and this
  // frame has no step.
  w.set(kScript, p);
  return 0;
}

// The sentry's frame (mode 2).
uint32_t St19_sentry_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Out of range, the whole frame is skipped: no action, sensing, animation or collision.
  if (!near_points(m, kapu::kPl0Pos, w.at(kapu::kObjPos), kWakeRange, kWakeRange)) return 0;
  w.set(kapu::kObjColour, kColour);
  // Must come before the action moves the sentry, because the blocking box compares and restores
  // against this position.
  save_previous_position(m, work);
  run_state(m, kActions, work, kapu::kObjBehaviour.offset);
  // Runs before the animation is compared and before the hit word is cleared below; clearing it
  // earlier would lose the hit.
  St19_sentry_sense(m, work);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, anim, 0);
  w.set(kapu::kObjAnimPrev, anim);
  copy8(m, w.at(kapu::kObjPartPos), w.at(kAttackPos));
  if (w.get(kAttackLevel) != 0)
    func_800341BC(m, w.at(kAttackPos), kAttackSize, 0, kAttackRange, w.get(kapu::kObjSlotId),
                  w.at(kHitWord), w.get(kAttackWord), 0, 0);
  if ((w.get(kSense) & kSenseArmed) == 0) func_80051B68(m, work, kDrawListKind, 0xFFFFFFFF, 0);
  w.set(kHitWord, 0);
  w.set(kCollision, func_8004B414(m, work));
  // Adds the box's axis bits to the collision result just stored, so it must follow that store.
  if (load_u8(m, kBlockOn) != 0) w.set(kCollision, w.get(kCollision) | St19_sentry_block_box(m, work));
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// Frees the sentry's work.
uint32_t St19_sentry_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// The sentry watches the player and switches scripts.
uint32_t St19_sentry_sense(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t rec = subtype_rec(w);
  // A hit is handled first and so interrupts even actions 5 and 6, which the test further down
  // shields from the player checks.
  if (w.get(kHitKind) & kHitKindHurts) {
    w.set(kScript, kHurtScript);
    if (w.get(kAttackLevel) < 2) w.set(kScriptTable, rec + kHurtTable);
    w.set(kapu::kObjState, 1);
    return 0;
  }
  const uint32_t action = w.get(kapu::kObjBehaviour);
  if (action == kOpCall || action == kOpAction6) return 0;
  guest_rec r{m, rec};
  const bool home = near_points(m, kapu::kPl0Pos, w.at(kHome), r.get(kHomeHalfX), r.get(kHomeHalfZ));
  if (w.get(kSense) & kSenseNoticed) {
    if (!home) {
      w.set(kSense, w.get(kSense) & ~kSenseNoticed);
      // Only the table changes. The current script carries on until its next pick command draws
      // from the idle table.
      w.set(kScriptTable, rec + kIdleTable);
    }
    return 0;
  }
  if (!home) return 0;
  // Noticing needs both boxes: the player inside the one around home and inside this one around
  // the sentry's current position.
  if (!near_points(m, kapu::kPl0Pos, w.at(kapu::kObjPos), r.get(kNoticeHalfX), r.get(kNoticeHalfZ)))
    return 0;
  const uint32_t state = load_u8(m, kapu::kPl0State);
  if (w.get(kapu::kObjAnimNumber) == 0 && state < kNoticedStateFrom && state != 2 && state != 3) return 0;
  w.set(kSense, w.get(kSense) | kSenseNoticed);
  // At level 0 the player is still marked as noticed, but script and table stay as they are.
  if (w.get(kAttackLevel) != 0) {
    w.set(kScript, kAlertScript);
    w.set(kapu::kObjState, 1);
    w.set(kScriptTable, rec + kAlertTable);
  }
  return 0;
}

// Keeps the sentry out of the blocking box.
uint32_t St19_sentry_block_box(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t qx = load_s16(m, kBlockCentre), qz = load_s16(m, kBlockCentre + 4);
  uint32_t result = 0;
  // Each axis is tested alone, new x with old z and then old x with new z, so the sentry can slide
  // along a side. With the centre at 0, a move from x 180 to 160 enters the 170 half-width and is
  // undone, while the z test still uses x 180 and lets the z move stand.
  if (st19_box_near(qx, qz, w.get(kapu::kObjPosX), w.get(kapu::kObjPrevPosZ), kBlockHalfX, kBlockHalfZ)) {
    w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPrevPosX)));
    // The 16.16 word goes back together with the halfword, so the two keep agreeing.
    w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPrevPos16X)));
    result |= 0x01;
  }
  if (st19_box_near(qx, qz, w.get(kapu::kObjPrevPosX), w.get(kapu::kObjPosZ), kBlockHalfX, kBlockHalfZ)) {
    w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPrevPosZ)));
    w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPrevPos16Z)));
    result |= 0x02;
  }
  return result;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_sentry,
    PORT_FN(0x80107724, St19_sentry_init),
    PORT_FN(0x80107898, St19_sentry_script_run),
    PORT_FN(0x80107DD4, St19_sentry_step),
    PORT_FN(0x80108018, St19_sentry_free),
    PORT_FN(0x8010896C, St19_sentry_sense),
    PORT_FN(0x80108CAC, St19_box_near),
    PORT_FN(0x80108DB4, St19_sentry_block_box))
