#include "src/q5_st16/prelude.h"
#include "src/q5_st16/st16_cast.h"

#include <utility>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/imports.h"

namespace q5_st16 {
namespace {

constexpr uint64_t kNormalPart = 0x4210020002000200;  // scale 0x200 each way, colour 0x4210
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;
constexpr field<uint32_t> kAnglesXY{84};

void normal_part(guest_rec& w) {
  w.set(field<uint32_t>{kapu::kObjScale}, uint32_t(kNormalPart));
  w.set(field<uint32_t>{kapu::kObjScale + 4}, uint32_t(kNormalPart >> 32));
}

void call_table(module_instance* m, uint32_t table, uint32_t index, uint32_t work) {
  call_address(m, load_u32(m, table + 4 * index), work);
}

uint32_t cut(module_instance* m) { return port::load_u8(m, kapu::kEventState + kapu::kEvCut0.offset); }
uint32_t sub_cut(module_instance* m) { return port::load_u8(m, kapu::kEventCut1Byte); }

// The hovering actor.
constexpr field<int16_t> kBase{14};
constexpr int16_t kBobLow = -800, kBobHigh = -780;
constexpr int16_t kClimbStart = -1100, kClimbStep = 6, kClimbFade = -4800, kClimbEnd = -6000;
constexpr uint32_t kFadeClimb = 11;
constexpr int16_t kPassX = 1000, kPassHeight = -1250, kPassZ = 2800, kPassStep = 8, kPassEnd = -300;

// The talking actors' face block and counter.
constexpr uint32_t kFaceBlock = 1248;
constexpr field<int16_t> kCueCount{0};
constexpr uint32_t kTalkCut = 1;
constexpr cast_uv_grid kFaceGrid{126, 51, 55, 5};
constexpr field<uint16_t> kAnimPair{172};
constexpr uint16_t kAnimFresh = 0xFF00;

// Figures.
constexpr field<uint8_t> kVariant{12};
constexpr field<int16_t> kAngleZ = kapu::kObjAngleZ;
constexpr int16_t kFigureTilt = 180;

// The craft.
constexpr field<int16_t> kTimer{12};
constexpr field<int16_t> kTilt = kapu::kObjAngleX;
constexpr field<int16_t> kBank = kapu::kObjAngleZ;
constexpr field<uint32_t> kPosXY{20};
constexpr int16_t kCraftHeading = 2048, kTurnStep = 4, kTurnEnd = 3138, kTiltEnd = -30;
constexpr int16_t kBankStep = 16;
constexpr uint32_t kClimbForward = 2304, kClimbUp = uint32_t(-250);
constexpr uint32_t kParkXY = 0xF894ED54;  // x -4780, y -1900
constexpr int16_t kParkZ = 280, kSinkStep = 3;
constexpr int16_t kFxX = 330, kFxY = 10, kFxZ = 580;
constexpr uint8_t kFxRelease = 2;
constexpr uint8_t kFxClass = 6;
constexpr uint32_t kFadeOut = 11;
constexpr uint32_t kSelectorSpecial = 7, kFlagSpecial = 33;

// A timer test: counts down and tells when it went from 1 to 0.
bool timer_out(guest_rec& w) {
  const int16_t t = int16_t(w.get(kTimer) - 1);
  w.set(kTimer, t);
  return t == 0;
}

void attach_pair(module_instance* m, const st16_craft& c, uint32_t work, uint32_t kind) {
  store_u32(m, c.fx_left, St16_craft_fx_attach(m, work, kFxX, kFxY, kFxZ, kind));
  store_u32(m, c.fx_right, St16_craft_fx_attach(m, work, uint32_t(-kFxX), kFxY, kFxZ, kind));
}

// MENDED: an effect the full pool never gave (0) is skipped here; the
// console wrote mode 2 near address 0 (St16CastTest.AFullPoolLeavesNothingToRelease).
void release_pair(module_instance* m, const st16_craft& c) {
  for (uint32_t word : {c.fx_left, c.fx_right}) {
    const uint32_t fx = load_u32(m, word);
    if (fx != 0) store_u8(m, fx + kapu::kObjState.offset, kFxRelease);
  }
}

// The attached effect's fields: the parent work it follows (while +13 is
// 0) and its offset from the parent's position.
constexpr field<uint32_t> kFxParent{40};
constexpr field<int16_t> kFxOffsetX{44};
constexpr field<int16_t> kFxOffsetY{46};
constexpr field<int16_t> kFxOffsetZ{48};
constexpr field<uint8_t> kFxDetached = kapu::kFxParam1;

}  // namespace

// The hovering actor: set up on its first frame, moved in state 2, always
// shown in animation 0's first pose.
uint32_t St16_hover_main(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjState)) {
    case 0:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
      func_8002F9C4(m, work, 0);
      w.set(kapu::kObjGroundRec, 0);
      normal_part(w);
      w.set(kapu::kObjExamineBox, 0);
      w.set(kapu::kObjState, 1);
      break;
    case 2:
      w.set(kapu::kObjPosY, w.get(kBase));
      call_table(m, c.table, w.get(kapu::kObjBehaviour), work);
      break;
    default:
      break;
  }
  return func_800322A8(m, work, 0, 0);
}

// Bob between -800 and -780; climb from -1100 with fade 11 at -4800 until
// below -5999; or glide from (1000, -1250, 2800) along -z to -300.
uint32_t St16_hover_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  auto base = [&w](int32_t d) {
    const int16_t b = int16_t(w.get(kBase) + d);
    w.set(kBase, b);
    return b;
  };
  auto set_sub_state = [&w](uint32_t s) { w.set(kapu::kObjSubState, s); };
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      set_sub_state(base(-1) <= kBobLow ? 1 : 0);
      break;
    case 1:
      set_sub_state(base(1) >= kBobHigh ? 0 : 1);
      break;
    case 2:
      w.set(kBase, kClimbStart);
      set_sub_state(3);
      break;
    case 3:
      if (base(-kClimbStep) <= kClimbFade) {
        func_80017C30(m, kFadeClimb);
        set_sub_state(4);
      }
      break;
    case 4:
      if (base(-kClimbStep) <= kClimbEnd) set_sub_state(7);
      break;
    case 5:
      w.set(kapu::kObjPosX, kPassX);
      w.set(kBase, kPassHeight);
      w.set(kapu::kObjPosZ, kPassZ);
      set_sub_state(6);
      break;
    case 6: {
      const int16_t z = int16_t(w.get(kapu::kObjPosZ) - kPassStep);
      w.set(kapu::kObjPosZ, z);
      if (z <= kPassEnd) set_sub_state(7);
      break;
    }
    default:
      break;
  }
  return 0;
}

// A talking actor: previous values kept, set up on its first frame, its
// behaviour routine, then in cut 1 its face cues and one face step.
uint32_t St16_talker_main(module_instance* m, const st16_talker& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (auto [from, to] : {std::pair{20u, 44u}, std::pair{28u, 52u}, std::pair{84u, 92u}}) {
    store_u32(m, work + to, load_u32(m, work + from));
    store_u32(m, work + to + 4, load_u32(m, work + from + 4));
  }
  store_u8(m, work + kapu::kObjAnimPrev.offset, port::load_u8(m, work + kapu::kObjAnimNumber.offset));
  store_u32(m, work + kapu::kObjPrevPos16Z.offset, load_u32(m, work + kapu::kObjPos16Z.offset));
  store_u32(m, work + kapu::kObjPrevPos16 + 12, load_u32(m, work + kapu::kObjPos16 + 12));
  const uint32_t block = work + kFaceBlock;
  if (w.get(kapu::kObjState) == 0) {
    func_8002F9C4(m, work, 0);
    w.set(kAnimPair, kAnimFresh);
    w.set(kapu::kObjGroundRec, 0);
    normal_part(w);
    store_u32(m, block, 0);
    Cast_uv_script8_start_a(m, cast_uv8_table{c.start_a}, block, 0);
    Cast_uv_script8_start_b(m, cast_uv8_table{c.start_b}, block, 0);
    w.set(kapu::kObjState, 1);
  }
  call_table(m, c.behaviours, w.get(kapu::kObjBehaviour), work);
  if (cut(m) != kTalkCut) return 0;
  guest_rec b{m, block};
  const int32_t k = b.get(kCueCount);
  const bool marked = port::load_u8(m, kapu::kEventScoreByte) != 0;
  for (uint32_t i = 0; i < c.cue_count; ++i) {
    const talk_cue& q = c.cues[i];
    if (q.sub_cut != sub_cut(m) || q.count != k) continue;
    const uint32_t script = marked && q.marked_script != kNoMark ? q.marked_script : q.script;
    if (q.channel_b) Cast_uv_script8_start_b(m, cast_uv8_table{q.table}, block, script);
    else Cast_uv_script8_start_a(m, cast_uv8_table{q.table}, block, script);
  }
  Cast_uv_script8_step(m, kFaceGrid, work, block);
  b.set(kCueCount, int16_t(k + 1));
  return 0;
}

// Animation 1 started once, then posed in place without advancing.
uint32_t St16_anim1_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    func_800322A8(m, work, 1, 0);
    w.set(kapu::kObjSubState, 1);
  }
  return Obj_pose_refresh(m, work);
}

// A figure: its state, then position, posed animation and matrices.
uint32_t St16_figure_main(module_instance* m, const st16_figure& c, uint32_t work) {
  fn_frame f(m);
  call_table(m, c.states, guest_rec{m, work}.get(kapu::kObjState), work);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// Start-up: cleared angles, normal size, active and drawn, the variant rule
// applied once, then angle z 180.
uint32_t St16_figure_init(module_instance* m, const st16_figure& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjGroundRec, 0);
  w.set(kAnglesXY, 0);
  w.set(kAngleZ, 0);
  normal_part(w);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | 3);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  St16_figure_switch(m, c, work);
  w.set(kAngleZ, kFigureTilt);
  return 0;
}

// Until the change: variant 0 in animation 0 outside cut 1; at cut 1,
// sub-cut 1 (on the figure's frame) variant 1 with animation 1, once.
uint32_t St16_figure_switch(module_instance* m, const st16_figure& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjBehaviour) != 0) return 0;
  if (cut(m) != 1) {
    w.set(kVariant, 0);
    func_8002F9C4(m, work, work + kVariant.offset);
    func_800322A8(m, work, 0, 0);
    return 0;
  }
  if (sub_cut(m) != 1) return 0;
  if (c.change_frame != kAnyFrame && port::load_s32(m, kapu::kEventStepCount) != c.change_frame) return 0;
  w.set(kVariant, 1);
  func_8002F9C4(m, work, work + kVariant.offset);
  func_800322A8(m, work, 1, 0);
  w.set(kAngleZ, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

uint32_t St16_figure_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// The craft: set up facing 2048 in animation 0, its behaviour, a tick.
uint32_t St16_craft_main(module_instance* m, const st16_craft& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjGroundRec, 0);
    w.set(kAnglesXY, 0);
    w.set(kapu::kObjExamineBox, 0);
    w.set(kBank, 0);
    normal_part(w);
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
    func_8002F9C4(m, work, 0);
    func_800322A8(m, work, 0, 0);
    w.set(kapu::kObjHeading, kCraftHeading);
    w.set(kapu::kObjState, 1);
  }
  call_table(m, c.behaviours, w.get(kapu::kObjBehaviour), work);
  return func_80032488(m, work);
}

// Animation 1; in cut 1 it plays at double pace in sub-cut 1 and holds its
// pose in the others.
uint32_t St16_craft_anim1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    func_800322A8(m, work, 1, 0);
    w.set(kapu::kObjSubState, 1);
  }
  if (cut(m) != 1) return 0;
  if (sub_cut(m) == 1) return func_80032488(m, work);
  return Obj_pose_refresh(m, work);
}

// Turn, tilt, glow, flame, jet with the climb-out, parked out of view.
uint32_t St16_craft_takeoff(module_instance* m, const st16_craft& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  auto set_sub_state = [&w](uint32_t s) { w.set(kapu::kObjSubState, s); };
  auto turn = [&w]() {
    const int16_t h = int16_t(w.get(kapu::kObjHeading) + kTurnStep);
    w.set(kapu::kObjHeading, h);
    return h;
  };
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      if (turn() >= kTurnEnd) set_sub_state(1);
      break;
    case 1: {
      const int16_t t = int16_t(w.get(kTilt) - 1);
      w.set(kTilt, t);
      turn();
      if (t <= kTiltEnd) set_sub_state(2);
      break;
    }
    case 2:
      w.set(kTimer, 70);
      set_sub_state(3);
      break;
    case 3:
      if (!timer_out(w)) break;
      w.set(kTimer, 64);
      attach_pair(m, c, work, 0);
      set_sub_state(4);
      break;
    case 4:
      if (!timer_out(w)) break;
      release_pair(m, c);
      attach_pair(m, c, work, 1);
      w.set(kTimer, 32);
      set_sub_state(5);
      break;
    case 5:
      if (!timer_out(w)) break;
      w.set(kTimer, 40);
      release_pair(m, c);
      attach_pair(m, c, work, 2);
      if (!(port::load_u8(m, kapu::kRoomSubIndex) == kSelectorSpecial && Sce_flag_test(m, kFlagSpecial) != 0))
        func_80017C30(m, kFadeOut);
      set_sub_state(6);
      break;
    case 6:
      w.set(kBank, int16_t(w.get(kBank) - kBankStep));
      func_8002FEA4(m, work, kClimbForward, kClimbUp, 0);
      if (!timer_out(w)) break;
      release_pair(m, c);
      w.set(kapu::kObjPosZ, kParkZ);
      w.set(kPosXY, kParkXY);
      set_sub_state(7);
      break;
    default:
      break;
  }
  return 0;
}

// From the parking point high above, sinking 3 units a call.
uint32_t St16_craft_return(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kAnglesXY, 0);
      w.set(kPosXY, kParkXY);
      w.set(kapu::kObjSubState, 1);
      w.set(kapu::kObjPosZ, kParkZ);
      break;
    case 1:
      w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + kSinkStep));
      break;
    default:
      break;
  }
  return 0;
}

// An engine effect of the kind at the offset from the parent; 0 when the
// 72-byte pool is full.
uint32_t St16_craft_fx_attach(module_instance* m, uint32_t parent, uint32_t x, uint32_t y, uint32_t z,
                              uint32_t kind) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec w{m, fx};
  w.set(kFxOffsetZ, int16_t(z));
  w.set(kFxOffsetY, int16_t(y));
  w.set(kFxOffsetX, int16_t(x));
  w.set(kFxParent, parent);
  w.set(kFxDetached, 0);
  w.set(kapu::kObjSubtype, kind);
  w.set(kapu::kObjClass, kFxClass);
  w.set(kapu::kObjFlags, 1);
  return fx;
}

namespace {

constexpr state_table kHoverSubstates{0x80103B04};

// Talking actor 1's cues (sub-cut 1: A[1] at 60, B[0] at 50; sub-cut 0:
// B[1], or B[3] with the variant marker, then A[1] at 10).
constexpr talk_cue kTalker1Cues[] = {
    {1, 60, false, kT1A, 1, kNoMark},
    {1, 50, true, kT1B, 0, kNoMark},
    {0, 10, true, kT1B, 1, 3},
    {0, 10, false, kT1A, 1, kNoMark},
};
constexpr st16_talker kTalker1{0x80103BAC, kT1A, kT1B, kTalker1Cues, 4};

// Talking actor 2's cues.
constexpr talk_cue kTalker2Cues[] = {
    {0, 120, true, kT2B1, 0, kNoMark},
    {0, 40, true, kT2B1, 1, kNoMark},
    {0, 40, false, kT2A1, 1, kNoMark},
    {1, 220, true, kT2B1, 0, kNoMark},
    {1, 170, true, kT2B2, 1, kNoMark},
    {1, 170, false, kT2A2, 1, kNoMark},
};
constexpr st16_talker kTalker2{0x80103C5C, kT2A1, kT2B1, kTalker2Cues, 6};

// Figure 1 changes on frame 8 of its cue, figure 2 on the first.
constexpr st16_figure kFigure1{0x80103BB8, 8};
constexpr st16_figure kFigure2{0x80103C64, kAnyFrame};

constexpr st16_craft kCraft{0x80103BC4, 0x8010E054, 0x8010E058};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(st16_cast,
    PORT_FN(0x80100F68, St16_hover_move),
    PORT_LIB_FN(0x801010D4, St16_hover_main, kHoverSubstates),
    PORT_FN(0x801011B4, St16_anim1_hold),
    PORT_LIB_FN(0x801012A0, St16_talker1_main, kTalker1),
    PORT_LIB_FN(0x8010163C, St16_figure1_init, kFigure1),
    PORT_LIB_FN(0x801016B0, St16_figure1_switch, kFigure1),
    PORT_FN(0x80101770, St16_figure1_free),
    PORT_LIB_FN(0x80101790, St16_figure1_main, kFigure1),
    PORT_LIB_FN(0x80101804, St16_craft_takeoff, kCraft),
    PORT_FN(0x80101B20, St16_craft_return),
    PORT_LIB_FN(0x80101B88, St16_craft_main, kCraft),
    PORT_FN(0x80101C4C, St16_craft_anim1),
    PORT_LIB_FN(0x80101D24, St16_talker2_main, kTalker2),
    PORT_LIB_FN(0x8010211C, St16_figure2_init, kFigure2),
    PORT_LIB_FN(0x80102190, St16_figure2_switch, kFigure2),
    PORT_FN(0x8010223C, St16_figure2_free),
    PORT_LIB_FN(0x8010225C, St16_figure2_main, kFigure2),
    PORT_FN(0x80102CF4, St16_craft_fx_attach))
