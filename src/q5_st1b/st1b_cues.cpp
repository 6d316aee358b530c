#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_cues.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1b {
namespace {

// What a cue does to its actor (or, for a fade, to the screen).
enum class cue_op : uint8_t {
  routine,     // the halfword +9: routine n, sub-state 0
  next_step,   // +10 += 1
  freeze,      // +13
  cycle,       // +12
  row,         // +14
  variant,     // +252
  x, y, z,     // the 16.16 position, whole units
  heading,     // +86
  hide,        // drawn bit cleared
  release1444, // back to its pool
  release960,
  fade,        // a screen fade of the value's type
};

struct cue {
  uint16_t frame;
  uint8_t slot;
  cue_op op;
  int32_t value;
};

constexpr field<uint16_t> kRoutineSubState{kapu::kObjBehaviour.offset};  // the routine and its sub-state in one store
constexpr field<uint8_t> kCycleOn{12};
constexpr field<uint8_t> kFrozen{13};
constexpr field<uint8_t> kCycleRow{14};
constexpr field<uint8_t> kPart1Variant{252};

void apply(module_instance* m, uint32_t ev, const cue& c) {
  if (c.op == cue_op::fade) {
    func_80017C30(m, uint32_t(c.value));
    return;
  }
  const uint32_t work = load_u32(m, ev + kapu::kEvCast + 4 * c.slot);
  // MENDED: the console wrote through an empty cast slot (word 0), into low
  // memory; an empty slot is left alone (St1bCuesTest.AnEmptySlotIsLeftAlone).
  if (work == 0) return;
  guest_rec w{m, work};
  const uint32_t v = uint32_t(c.value);
  switch (c.op) {
    case cue_op::routine: w.set(kRoutineSubState, v); break;
    case cue_op::next_step: w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1); break;
    case cue_op::freeze: w.set(kFrozen, v); break;
    case cue_op::cycle: w.set(kCycleOn, v); break;
    case cue_op::row: w.set(kCycleRow, v); break;
    case cue_op::variant: w.set(kPart1Variant, v); break;
    case cue_op::x: w.set(kapu::kObjPos16X, v << 16); break;
    case cue_op::y: w.set(kapu::kObjPos16Y, v << 16); break;
    case cue_op::z: w.set(kapu::kObjPos16Z, v << 16); break;
    case cue_op::heading: w.set(kapu::kObjHeading, v); break;
    case cue_op::hide:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
      break;
    case cue_op::release1444: func_8003187C(m, work); break;
    case cue_op::release960: func_80031824(m, work); break;
    case cue_op::fade: break;
  }
}

// The cues of the record's present frame, in order.
uint32_t run(module_instance* m, uint32_t ev, std::initializer_list<cue> cues) {
  fn_frame f(m);
  const uint32_t t = uint32_t(guest_rec{m, ev}.get(kapu::kEvStepCount));
  for (const cue& c : cues)
    if (c.frame == t) apply(m, ev, c);
  return 0;
}

using op = cue_op;
constexpr int32_t kFadeIn = 2, kFadeOut = 10;

}  // namespace

// Cut 1's cues at frames 0, 200 and 351.
uint32_t St1b_cut_cues_01(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 2, op::routine, 5}, {0, 5, op::hide, 0}, {200, 2, op::next_step, 0},
                     {351, 2, op::routine, 0}, {351, 2, op::y, 0}});
}

// Cut 2: cast 2 placed.
uint32_t St1b_cut_cues_02(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 2, op::x, -4030}, {0, 2, op::routine, 1}, {0, 2, op::z, -200}});
}

// Cut 3's cues at frames 0, 25, 100, 130, 140 and 315.
uint32_t St1b_cut_cues_03(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 2, op::x, -3950}, {0, 2, op::routine, 2}, {0, 2, op::z, -750},
                     {25, 3, op::cycle, 1}, {100, 3, op::freeze, 0}, {130, 3, op::cycle, 0},
                     {140, 3, op::cycle, 1}, {315, 3, op::cycle, 0}});
}

// Cut 4: cast 4 placed.
uint32_t St1b_cut_cues_04(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 4, op::x, -4200}, {0, 4, op::routine, 0}, {0, 4, op::heading, 2700},
                     {0, 4, op::z, -850}});
}

// Cut 5: casts 3 and 4 move on.
uint32_t St1b_cut_cues_05(module_instance* m, uint32_t ev) {
  return run(m, ev, {{120, 4, op::routine, 1}, {120, 3, op::routine, 1}});
}

// Cut 6: casts 1 and 2 placed.
uint32_t St1b_cut_cues_06(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 1, op::x, -3950}, {0, 1, op::routine, 0}, {0, 1, op::z, -750},
                     {0, 1, op::heading, 800}, {0, 2, op::x, -4000}, {0, 2, op::routine, 2},
                     {0, 2, op::z, -700}, {0, 2, op::heading, 600}});
}

// Cut 7's cues at frames 0, 15, 34, 60 and 159.
uint32_t St1b_cut_cues_07(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 3, op::routine, 2}, {15, 3, op::cycle, 1}, {34, 3, op::freeze, 1},
                     {60, 3, op::freeze, 0}, {159, 3, op::cycle, 0}});
}

// Cut 8's cues at frames 0, 25, 55 and 200.
uint32_t St1b_cut_cues_08(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 4, op::routine, 2}, {25, 4, op::freeze, 1}, {55, 4, op::freeze, 0},
                     {200, 4, op::routine, 4}});
}

// Cut 9's cues at frames 0 and 85.
uint32_t St1b_cut_cues_09(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 3, op::variant, 12}, {0, 3, op::routine, 3}, {0, 3, op::cycle, 1},
                     {0, 3, op::row, 1}, {85, 3, op::cycle, 0}});
}

// Cut 10: casts 1 and 2 move on.
uint32_t St1b_cut_cues_10(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 1, op::routine, 1}, {0, 2, op::routine, 3}});
}

// Cut 11's cues at frames 0, 5, 60 and 65.
uint32_t St1b_cut_cues_11(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 1, op::x, -3950}, {0, 1, op::routine, 2}, {0, 1, op::z, -800},
                     {0, 1, op::heading, 1300}, {0, 2, op::x, -3900}, {0, 2, op::heading, 600},
                     {0, 2, op::z, -700}, {0, 4, op::routine, 3}, {0, 4, op::freeze, 1},
                     {5, 2, op::routine, 4}, {60, 4, op::freeze, 0}, {65, 3, op::routine, 4}});
}

// Cut 12's cues at frames 0, 10, 90, 100, 105 and 163.
uint32_t St1b_cut_cues_12(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 3, op::freeze, 1}, {0, 3, op::routine, 6}, {10, 3, op::cycle, 1},
                     {90, 3, op::cycle, 0}, {100, 3, op::freeze, 0}, {105, 3, op::row, 1},
                     {105, 3, op::cycle, 1}, {163, 3, op::cycle, 0}});
}

// Cut 13's cues at frames 0, 32, 52, 110 and 175.
uint32_t St1b_cut_cues_13(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 1, op::routine, 3}, {0, 2, op::freeze, 1}, {0, 2, op::routine, 6},
                     {0, 4, op::freeze, 1}, {0, 4, op::routine, 5}, {32, 2, op::freeze, 0},
                     {52, 4, op::freeze, 0}, {110, 5, op::routine, 1},
                     {175, 0, op::fade, kFadeOut}});
}

// The releases are the script's contract: the slots are not cleared, and
// no later cue of the scene may name them.
uint32_t St1b_cut_cues_14(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 0, op::fade, kFadeIn}, {0, 1, op::release1444, 0},
                     {0, 2, op::release1444, 0}, {0, 4, op::release960, 0},
                     {0, 5, op::release960, 0}, {0, 3, op::routine, 7}, {0, 3, op::heading, 1630},
                     {0, 0, op::routine, 1}, {75, 0, op::next_step, 0}});
}

// Cut 15's cues at frames 5 and 50.
uint32_t St1b_cut_cues_15(module_instance* m, uint32_t ev) {
  return run(m, ev, {{5, 3, op::row, 0}, {5, 3, op::cycle, 1}, {50, 3, op::cycle, 0}});
}

// Cut 16: cast 0 moves on.
uint32_t St1b_cut_cues_16(module_instance* m, uint32_t ev) {
  return run(m, ev, {{0, 0, op::next_step, 0}});
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_cues,
    PORT_FN(0x80101724, St1b_cut_cues_01),
    PORT_FN(0x801017B0, St1b_cut_cues_02),
    PORT_FN(0x801017E8, St1b_cut_cues_03),
    PORT_FN(0x801018AC, St1b_cut_cues_04),
    PORT_FN(0x801018E8, St1b_cut_cues_05),
    PORT_FN(0x80101920, St1b_cut_cues_06),
    PORT_FN(0x80101984, St1b_cut_cues_07),
    PORT_FN(0x80101A1C, St1b_cut_cues_08),
    PORT_FN(0x80101A9C, St1b_cut_cues_09),
    PORT_FN(0x80101AF8, St1b_cut_cues_10),
    PORT_FN(0x80101B30, St1b_cut_cues_11),
    PORT_FN(0x80101EFC, St1b_cut_cues_12),
    PORT_FN(0x80101FBC, St1b_cut_cues_13),
    PORT_FN(0x8010208C, St1b_cut_cues_14),
    PORT_FN(0x80102148, St1b_cut_cues_15),
    PORT_FN(0x8010218C, St1b_cut_cues_16))
