#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_drop_block.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0e/st0e_burst.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// Stage data: the shape record (also its address record), the shape of the
// trigger test, the state table.
constexpr uint32_t kShape = 0x801102C8;
constexpr uint32_t kTriggerShape = 0x801102D4;
constexpr uint32_t kStates = 0x801102E0;

enum state : uint32_t { kRun = 1, kRelease = 2 };
enum talk : uint32_t { kTalkWait = 0, kTalkShow = 2, kTalkEnd = 3 };

constexpr field<uint8_t> kLanded{9};
constexpr field<uint8_t> kTalkSubState = kapu::kObjSubState;
constexpr field<int16_t> kHp2{178};
constexpr uint32_t kPartPoint = 392;  // the model's part 1

constexpr uint32_t kColourRunning = 0x4200;
constexpr int32_t kSize = 512;
constexpr int32_t kFallAccel = 48;
constexpr int32_t kLandReach = 15;
constexpr int32_t kSettleAccel = 12;
constexpr uint32_t kFlagReleased = 1548;
constexpr uint32_t kSoundThud = 391;
constexpr uint32_t kMessage = 26;
using kapu::kPl0ExamineTarget;

// The break: an effect of the common class, three rings of sprites, the
// piece it held.
constexpr uint32_t kEffectFlags = 5, kEffectClass = 0x4080;
struct ring {
  uint32_t kind, count;
};
constexpr ring kRings[] = {{1, 2}, {2, 2}, {3, 4}};
constexpr uint32_t kPieceClassKind = 0x012A;  // class 42, leaps out first
constexpr uint32_t kPieceId = 3;
constexpr field<uint8_t> kPieceIdByte{12};

bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }

void break_up(module_instance* m, guest_rec& w) {
  const uint32_t work = w.addr;
  if (const uint32_t fx = func_80031618(m)) {
    guest_rec e{m, fx};
    e.set(kapu::kObjFlags, kEffectFlags);
    e.set(kapu::kObjClassSubtype, kEffectClass);
    copy8(m, work + kPartPoint, fx + kapu::kSmallPos2);
  }
  for (const ring& r : kRings) Burst_sprites_spawn(m, 0, r.kind, r.count, work + kPartPoint);
  if (const uint32_t p = func_80031518(m)) {
    guest_rec piece{m, p};
    piece.set(kapu::kObjFlags, 1);
    piece.set(kapu::kObjClassSubtype, kPieceClassKind);
    piece.set(kPieceIdByte, kPieceId);
    copy8(m, work + kapu::kObjPos, p + kapu::kObjPos);
  }
  func_80052528(m, work);
  w.set(kObjState, kRelease);
}

}  // namespace

// The dropping block's frame.
uint32_t Drop_block_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  port::store_u16(m, work + kWorkColour.offset, kColourRunning);
  run_state(m, kStates, work, kObjState.offset);
  return 0;
}

// State 0: drawn, its model and size, hit points from its class, to be
// examined; runs its first frame at once.
uint32_t Drop_block_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kWorkColour, kColourNormal);
  const uint32_t rec = load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass));
  const uint32_t h = port::load_u8(m, rec + 8);
  w.set(kWorkHitPoints, h);
  w.set(kWorkStartHitPoints, h);
  w.set(kHp2, h);
  w.set(kObjState, kRun);
  w.set(kapu::kObjGroundRec, kShape);
  w.set(kapu::kObjExamineBox, kShape);
  w.set(kWorkAirborne, 1);
  w.set(kapu::kObjAnimNumber, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kWorkGravity, kFallAccel);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjVelX, 0);
  w.set(kapu::kObjVelY, 0);
  Drop_block_run(m, work);
  return 0;
}

// State 1: at x >= 1 it breaks; else it falls while flag 1548 is set and
// lands within 15 of the ground (sound 391), animates, lets the trigger
// cells act on it, is drawn, settles after an edge, and answers the
// player's examine with message 26 once window 0 is free.
uint32_t Drop_block_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjPosX) >= 1) {
    break_up(m, w);
    return 0;
  }
  if (Sce_flag_test(m, kFlagReleased)) {
    func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)), 0);
    if (w.get(kLanded)) {
      func_8004B414(m, work);
    } else {
      w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) + w.get(kWorkGravity)));
      func_8004B414(m, work);
      const int32_t g = int32_t(func_80048E6C(m, work));
      if (g - w.get(kapu::kObjPrevPosY) <= kLandReach) {
        w.set(kWorkAirborne, 0);
        w.set(kLanded, 1);
        w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
        w.set(kapu::kObjPosY, uint32_t(g));
        Sound_call2(m, kSoundThud, work + kapu::kObjPos);
      }
    }
  }
  func_80032488(m, work);
  w.set(kapu::kObjGroundRec, kTriggerShape);
  func_80050C2C(m, work);
  w.set(kapu::kObjGroundRec, kShape);
  func_80051B68(m, work, 1, 0, 0);
  if (w.get(kLanded)) {
    const int32_t g = int32_t(func_80048E6C(m, work));
    if (g != w.get(kapu::kObjPrevPosY)) {
      w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) + kSettleAccel));
    } else if (w.get(kapu::kObjVelY) != 0) {
      Sound_call2(m, kSoundThud, work + kapu::kObjPos);
      w.set(kapu::kObjVelY, 0);
    }
  }
  switch (w.get(kTalkSubState)) {
    case kTalkWait:
      if (load_u32(m, kPl0ExamineTarget) == work) {
        store_u32(m, kPl0ExamineTarget, 0);
        w.set(kTalkSubState, kTalkShow);
      }
      break;
    case kTalkShow:
      if (!window0_open(m)) {
        MojiTaskExec2(m, 0, kMessage);
        w.set(kTalkSubState, kTalkEnd);
      }
      break;
    case kTalkEnd:
      if (!window0_open(m)) {
        store_u32(m, kPl0ExamineTarget, 0);
        w.set(kTalkSubState, kTalkWait);
      }
      break;
    default:
      break;
  }
  return 0;
}

// State 2: the player's examine target let go, the work released.
uint32_t Drop_block_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kPl0ExamineTarget) == work) store_u32(m, kPl0ExamineTarget, 0);
  func_80031824(m, work);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_drop_block,
    PORT_FN(0x80102064, Drop_block_main),
    PORT_FN(0x80102104, Drop_block_init),
    PORT_FN(0x801021D4, Drop_block_run),
    PORT_FN(0x80102518, Drop_block_free))
