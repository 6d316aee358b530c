// The strider's stagger and its defeat: twelve part explosions on the
// arena's point 1, a drop and the final explosion.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;

constexpr uint32_t kStaggerAnim = 32;
// The entry call also moves, and the count then runs from 27 down to 1, which gives 28 calls in
// all.
constexpr int32_t kStaggerFrames = 27;
constexpr int32_t kStaggerSpeedScale = 8;
constexpr int32_t kStepLimit = 33;  // a ground change this large undoes the move

constexpr uint32_t kDefeatFlag = 1632;
constexpr uint32_t kDeathPoint = 1;
// 48 frames at one blast every 4 read entries 0 to 11 of the part picks, so raising either number
// would read beyond those twelve.
constexpr uint32_t kExplodeEvery = 4, kExplodeFrames = 48;
constexpr int32_t kGravity = 128;
constexpr int32_t kDropEnd = -100;
constexpr uint32_t kDeadState = 2;  // state 2, behaviour, step and +11 all 0

constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr uint32_t kFxPoint = 56;
constexpr field<int16_t> kFxX{56};
constexpr field<int16_t> kFxY{58};
constexpr field<uint32_t> kFxZWord{60};
constexpr uint32_t kFxFlagsExplosion = 7;
constexpr uint32_t kPartBlast = 0x0280, kFinalBlast = 0x2480;
constexpr field<int16_t> kBodyY{kStriderParts + 2};
// Read as a whole word and stored as a whole word in the effect, so the halfword after Z travels
// with it.
constexpr field<uint32_t> kPosZWord{24};

// The stagger's move: eight times the speed word, full map collision, the
// ground under it, undone when the ground lies 33 or more from the
// frame-start height.
void stagger_move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kStriderSpeed) * kStaggerSpeedScale), 0, 0);
  func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  // The height goes into both the short position and its 16.16 form, so that the two agree for the
  // next move.
  w.set(kapu::kObjPosY, uint32_t(g));
  w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  // The test works in both directions: from a previous height of 0, ground at 32 or -32 is
  // accepted, while 33 or -33 puts the strider back.
  const int32_t before = w.get(kapu::kObjPrevPosY);
  if (before - g >= kStepLimit || g - before >= kStepLimit) restore_frame_start(m, work);
}

}  // namespace

// Behaviour 10: 28 frames of reeling; leg A's damage does not count meanwhile.
uint32_t St05_strider_stagger(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStriderSubState)) {
    case 0:
      w.set(kObjAnimNumber, kStaggerAnim);
      w.set(kStriderSubState, 1);
      w.set(kStriderSpeed, 0);
      w.set(kStriderHitKind, 0);
      w.set(kStriderCounter, kStaggerFrames);
      // With this flag clear the damage handler skips the leg A sum, so a stagger can't set off
      // another one. The handler zeroed the sum when it chose this behaviour.
      w.set(kStriderFlags, w.get(kStriderFlags) & ~kStriderLegCounts);
      break;
    case 1: {
      const int32_t left = w.get(kStriderCounter);
      w.set(kStriderCounter, uint32_t(left - 1));
      // Leg counting comes back in the same write that asks for a new plan; leaving it out would
      // end staggers for good.
      if (left <= 1) w.set(kStriderFlags, w.get(kStriderFlags) | kStriderReplan | kStriderLegCounts);
      break;
    }
    default:
      return 0;
  }
  stagger_move(m, work);
  return 0;
}

// Behaviour 11: the defeat, flag 1632 every frame while the player lives.
uint32_t St05_strider_death(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The test is signed, so a player life of exactly 0 still sets the flag and only a negative one
  // holds it back.
  if (port::load_s16(m, kapu::kPl0Life) >= 0) {
    Sce_flag_on(m, kDefeatFlag);
    func_8001B33C(m);
  }
  switch (w.get(kStriderSubState)) {
    case 0:
      copy8(m, kStriderPoints + kStriderPointBytes * kDeathPoint, work + kapu::kObjPos);
      w.set(kStriderSubState, 1);
      // The 16.16 position is rebuilt from the point just copied, so both forms start the defeat
      // at the same place.
      w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
      w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
      w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
      break;
    case 1: {
      w.set(kObjAnimNumber, kStaggerAnim);
      // The entry byte serves as the frame count here. It is still 0 because the damage handler
      // cleared it with the sub-state and case 0 leaves it alone.
      const uint32_t frame = w.get(kStriderEntered);
      if (frame % kExplodeEvery == 0) {
        const uint32_t fx = func_80031618(m);
        // Without a free effect work the part is neither blown up nor marked detached, but the
        // frame still counts and the sequence keeps its length.
        if (fx != 0) {
          guest_rec e{m, fx};
          e.set(kFxClassSubtype, kPartBlast);
          e.set(kFxFlags, kFxFlagsExplosion);
          // Frame 20, for example, takes entry 5 of the table, and the same part number then
          // places the blast and selects the byte to mark.
          const uint32_t part = port::load_u8(m, kStriderPartPicks + frame / kExplodeEvery);
          copy8(m, strider_part(work, part), fx + kFxPoint);
          store_u8(m, work + kapu::kObjPartByte.offset + kapu::kObjPartByteStride * part,
                   kapu::kPartDetached);
        }
      }
      w.set(kStriderEntered, frame + 1);
      if (w.get(kStriderEntered) >= kExplodeFrames) {
        w.set(kStriderEntered, 0);
        // The drop starts from rest; the speed is then 128, 256, 384 and so on, positive being
        // downward.
        w.set(kStriderRise, 0);
        w.set(kStriderSubState, 2);
      }
      break;
    }
    case 2: {
      const int32_t v = w.get(kStriderRise) + kGravity;
      w.set(kStriderRise, uint32_t(v));
      func_8002FEA4(m, work, 0, uint32_t(v), 0);
      // The end is judged by the height of the body point, not by the strider's own position.
      if (w.get(kBodyY) >= kDropEnd) w.set(kStriderSubState, 3);
      break;
    }
    case 3: {
      const uint32_t z = w.get(kPosZWord);
      const int32_t x = w.get(kapu::kObjPosX);
      const uint32_t fx = func_80031618(m);
      if (fx != 0) {
        guest_rec e{m, fx};
        e.set(kFxClassSubtype, kFinalBlast);
        e.set(kFxFlags, kFxFlagsExplosion);
        e.set(kFxZWord, z);
        e.set(kFxY, uint32_t(-1));
        e.set(kFxX, uint32_t(x));
      }
      // One word write replaces the state, behaviour and sub-state together, so this routine's
      // steps don't run on.
      w.set(kStriderStateWord, kDeadState);
      func_80052528(m, work);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_fall,
    PORT_FN(0x8011C5D8, St05_strider_stagger),
    PORT_FN(0x8011C720, St05_strider_death))
