// The walking machine's walk graph: picking the neighbour toward the
// player, turning in place toward it and stepping to it with the walk
// animation.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_mech.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {

using namespace st19_mech;

namespace {

using port::load_s16;
using port::store_u16;

constexpr uint32_t kNodes = 0x80117AD8;       // i16 x, i16 z per node
constexpr uint32_t kNeighbours = 0x80117B04;  // four node numbers per node
constexpr uint32_t kNoNode = 255;
constexpr uint32_t kWalkSpeed = 124;
constexpr uint16_t kTurnStart = 0x080C;  // step 12, remainder 8
constexpr uint32_t kTurnSubState = 5;
constexpr int16_t kBoxSize[] = {2, 9, 2};
constexpr uint32_t kBoxReach = 2048;

// Frame flags of the walk and turn animations.
constexpr uint32_t kFrameRealign = 0x08, kFrameStart5 = 0x10, kFrameStart4 = 0x20, kFrameHoldTurn = 0x40;
constexpr uint32_t kTurnLeftAnim = 2, kTurnRightAnim = 3;
constexpr uint32_t kRealign = 4;
constexpr uint32_t kStepAnimA = 5, kStepAnimB = 4;
constexpr uint32_t kCycleLast = 6, kCycleFirst = 1;

// The neighbour entry for the heading to the player.
uint32_t direction_of(uint32_t a) {
  if (a >= 2560 && a < 3584) return 0;
  if (a >= 512 && a < 1536) return 1;
  if (a >= 1536 && a < 2560) return 2;
  return 3;
}

uint32_t neighbour(module_instance* m, uint32_t node, uint32_t entry) {
  return port::load_u8(m, kNeighbours + 4 * node + entry);
}

// The first listed neighbour (entry 3 when the first three are none).
uint32_t first_neighbour(module_instance* m, uint32_t node) {
  for (uint32_t e = 0; e < 3; ++e)
    if (neighbour(m, node, e) != kNoNode) return neighbour(m, node, e);
  return neighbour(m, node, 3);
}

// The target node's point at the machine's height.
void node_target(module_instance* m, guest_rec& w) {
  const uint32_t node = w.get(kTargetNode);
  w.set(kScratchX, uint32_t(load_s16(m, kNodes + 4 * node)));
  w.set(kScratchZ, uint32_t(load_s16(m, kNodes + 4 * node + 2)));
  w.set(kScratchY, uint32_t(w.get(kapu::kObjPosY)));
}

void anim_start(module_instance* m, uint32_t work, uint32_t anim) { func_80032304(m, work, anim, 0); }

}  // namespace

// MENDED: a node whose four entries are all 255 made 255 the target and
// indexed past the graph on the console; the machine now stays on its node
// and picks again (St19MechWalkTest.NodeWithoutNeighboursKeepsTheMachineOnIt).
uint32_t St19_mech_node_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(w.get(kMoveFlags) & kAwake)) return 0;
  const uint32_t node = w.get(kTargetNode);
  const uint32_t a = func_80031198(m, w.at(kapu::kObjPos), kapu::kPl0Pos) & 0xFFF;
  uint32_t c = neighbour(m, node, direction_of(a));
  if (c == kNoNode) {
    for (uint32_t i = 0; i < 3; ++i) store_u16(m, w.at(kScratchPoint) + 2 * i, uint32_t(kBoxSize[i]));
    copy8(m, w.at(kapu::kObjPos), w.at(kBoxCopy));
    copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
    const uint32_t r = func_80030628(m, work, kapu::kPl00Work, w.at(kScratchPoint), w.at(kScratch16),
                                     kBoxReach);
    if (neighbour(m, node, r & 1) != kNoNode) {
      c = first_neighbour(m, node);
    } else {
      c = neighbour(m, node, 2 + ((r >> 4) & 1));
      if (c == kNoNode) c = first_neighbour(m, node);
    }
  }
  if (c == kNoNode) return 0;
  w.set(kSpeed, kWalkSpeed);
  w.set(kTurnPair, kTurnStart);
  w.set(kapu::kObjBehaviour, kTurnSubState);
  w.set(kTargetNode, c);
  w.set(kMoveFlags, w.get(kMoveFlags) & ~kFootLatched);
  return 0;
}

// The machine walks to its target node.
uint32_t St19_mech_node_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(w.get(kMoveFlags) & kStepping)) return 0;
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  node_target(m, w);
  int32_t p;
  if (w.get(kMoveFlags) & kNewTarget) {
    p = int32_t(func_800302E4(m, w.at(kapu::kObjPos), w.at(kScratchPoint)));
    w.set(kMoveFlags, w.get(kMoveFlags) & ~kNewTarget);
  } else {
    p = w.get(kNodeDist);
  }
  w.set(kNodeDistPrev, uint32_t(p));
  const int32_t q = int32_t(func_800302E4(m, w.at(kapu::kObjPos), w.at(kScratchPoint)));
  w.set(kNodeDist, uint32_t(q));
  if (p - q >= 0) return 0;
  w.set(kapu::kObjPosX, uint32_t(w.get(kScratchX)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kScratchZ)));
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// The machine's animation frame and its footsteps.
uint32_t St19_mech_frame_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFrameFlags) & kFrameStart5) {
    w.set(kAnim, kStepAnimA);
    anim_start(m, work, kStepAnimA);
    w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  }
  if (w.get(kFrameFlags) & kFrameStart4) {
    w.set(kAnim, kStepAnimB);
    anim_start(m, work, kStepAnimB);
    w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  }
  return 0;
}

// The machine turns to its target node.
uint32_t St19_mech_node_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(w.get(kMoveFlags) & kAwake)) return 0;
  node_target(m, w);
  const int16_t l = int16_t(func_80031BEC(m, w.at(kapu::kObjPos), w.at(kScratchPoint),
                                          uint32_t(w.get(kapu::kObjHeading)), w.get(kTurnStep)));
  if (!(w.get(kMoveFlags) & kTurnPaused))
    w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + l) & 0xFFF);
  if (l != 0 && w.get(kAnim) != w.get(kAnimTurn)) {
    const uint32_t t = l > 0 ? kTurnLeftAnim : kTurnRightAnim;
    w.set(kAnimTurn, t);
    w.set(kAnim, t);
    anim_start(m, work, t);
  }
  if (w.get(kFrameFlags) & kFrameRealign) {
    if (const uint32_t t = turret_of(m, work)) guest_rec{m, t}.set(kTurretRealign, kRealign);
  }
  const uint32_t t = w.get(kTurnTenths) + 8;
  w.set(kTurnStep, t / 10 + 12);
  w.set(kTurnTenths, t % 10);
  if (l != 0) {
    if (w.get(kLastFrame) == kHoldsLast) {
      w.set(kMoveFlags, w.get(kMoveFlags) & ~kTurnPaused);
      anim_start(m, work, w.get(kAnim));
      w.set(kTurnPair, kTurnStart);
    } else if (w.get(kFrameFlags) & kFrameHoldTurn) {
      w.set(kTurnPair, kTurnStart);
      w.set(kMoveFlags, w.get(kMoveFlags) | kTurnPaused);
    }
  } else if (w.get(kLastFrame) == kHoldsLast) {
    w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
    w.set(kMoveFlags, (w.get(kMoveFlags) & ~(kNewTarget | kTurnPaused)) | kNewTarget);
  }
  return 0;
}

// The machine's step cycle.
uint32_t St19_mech_step_cycle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLastFrame) != kHoldsLast) return 0;
  const uint32_t s = w.get(kapu::kObjBehaviour);
  w.set(kapu::kObjBehaviour, s == kCycleLast ? kCycleFirst : s + 1);
  return 0;
}

// The machine's step back to its first.
uint32_t St19_mech_step_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLastFrame) == kHoldsLast) w.set(kapu::kObjBehaviour, 0);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_mech_walk,
    PORT_FN(0x80106238, St19_mech_node_pick),
    PORT_FN(0x801066C0, St19_mech_node_walk),
    PORT_FN(0x801067D0, St19_mech_frame_anim),
    PORT_FN(0x80106860, St19_mech_node_turn),
    PORT_FN(0x80106A8C, St19_mech_step_cycle),
    PORT_FN(0x80106AC0, St19_mech_step_reset))
