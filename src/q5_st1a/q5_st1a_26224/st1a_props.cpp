// Stage 1A's props: the panels that rise by their subtype's routine and
// the lowering prop, each with its matrix.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_props.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kShowFlags = 6;
constexpr uint32_t kNeutral = 0x00808080;
constexpr uint32_t kMatrix = 24;
// 4096 stands for 1.0 in the matrix library's fixed point with 12 fraction bits, so a scale of
// kUnit on each axis leaves a matrix unchanged.
constexpr int32_t kUnit = 4096;
constexpr uint32_t kExtra = 72;  // handed on, not read

// The panels.
constexpr field<uint8_t> kHeading{12};
// Turns the heading byte into the library's angle units, 4096 to a full turn: heading 16 gives 16
// * 64 = 1024, a quarter turn.
constexpr uint32_t kHeadingUnit = 64;
constexpr int16_t kPanelLow = 256;
// Both steps must divide kPanelLow exactly, since the end of travel is found by equality: 256 / 32
// makes 8 moving calls up, 256 / 8 makes 32 down.
constexpr int32_t kRiseStep = 32, kSinkStep = 8;
constexpr uint32_t kRiseCut = 25, kRiseFrame = 5, kSinkCut = 4, kSinkFrame = 85;

// The lowering prop.
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kAccelerating{12};
constexpr field<int8_t> kSpeed{13};
constexpr field<uint8_t> kAccelFrames{14};
constexpr field<uint8_t> kDescendFrames{15};
// Overlays the four bytes +12 to +15, so one store sets the flag, the speed and both counters;
// kAccelSpeed covers just the first two.
constexpr field<uint32_t> kMotionWord{12};
constexpr field<uint16_t> kAccelSpeed{12};
constexpr field<uint16_t> kBehaviourSubState{kapu::kObjBehaviour.offset};
constexpr uint32_t kLoweringClass = 59, kLoweringModelClass = 41;
constexpr uint32_t kAccelOn = 0xFF;
// A mask, not a count: the speed changes when the low two bits of kAccelFrames are 0, on every
// fourth frame.
constexpr uint32_t kAccelEvery = 3;
// In little-endian order the 04 lands at +13, the speed, while the flag and both counters become
// 0.
constexpr uint32_t kStartMotion = 0x00000400;  // speed 4
// Braking takes the speed from 4 to 3, 2, 1 and 0 at counts 102, 106, 110 and 114. The stop at 118
// comes just before the next decrement, which would give -1 and start a climb, so change the two
// together.
constexpr uint32_t kBrakeAt = 102, kStopAt = 118;
constexpr uint32_t kRiseCutByte = 15, kRiseStart = 600, kRiseCruise = 616;
constexpr uint32_t kHalfTurn = 2048;
// The scale vector takes 16 bytes and the angles 8 after it, which fills the 24-byte frame.
constexpr uint32_t kLocalVec = 0, kLocalAngles = 16, kPropFrame = 24;

void show_model(module_instance* m, guest_rec& w, uint32_t key) {
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, w.addr, key);
  w.set(kW80Colour, kNeutral);
}

void unit_scale(module_instance* m, uint32_t vec) {
  guest_rec s{m, vec};
  s.set(kapu::kVecX, uint32_t(kUnit));
  s.set(kapu::kVecY, uint32_t(kUnit));
  s.set(kapu::kVecZ, uint32_t(kUnit));
}

bool cue(module_instance* m, uint32_t event, uint32_t cut, uint32_t frame) {
  guest_rec ev{m, event};
  // The match is exact, so a waiting routine has to be called on the very frame of its cue.
  return ev.get(kapu::kEvCut1) == cut && uint32_t(ev.get(kapu::kEvStepCount)) == frame;
}

}  // namespace

// The panel's frame: its state routine, then its matrix.
uint32_t St1a_panel_main(module_instance* m, const st1a_panel_tables& c, uint32_t work) {
  fn_frame f(m);
  // The state indexes a table of 4-byte routine addresses without a range check. The matrix is
  // rebuilt after the call, so it uses what the routine left in the work.
  call_address(m, load_u32(m, c.states + 4 * guest_rec{m, work}.get(kapu::kObjState)), work,
               kapu::kEventState, work + kExtra);
  St1a_panel_matrix(m, work);
  return 0;
}

// The panel's set-up (state 0).
uint32_t St1a_panel_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  show_model(m, w, 0);
  // Subtype 0 starts lowered by 256; other subtypes keep the height already in the work.
  if (w.get(kapu::kObjSubtype) == 0) w.set(kW80PosY, uint32_t(kPanelLow));
  w.set(kObjBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The panel runs its subtype's routine (state 1).
uint32_t St1a_panel_run(module_instance* m, const st1a_panel_tables& c, uint32_t work, uint32_t event,
                        uint32_t extra) {
  fn_frame f(m);
  return call_address(m, load_u32(m, c.subtypes + 4 * guest_rec{m, work}.get(kapu::kObjSubtype)),
                      work, event, extra);
}

// The panel rises.
uint32_t St1a_panel_rise(module_instance* m, uint32_t work, uint32_t event) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Behaviour 0 waits for the cue, 1 moves and 2 rests. The cue call itself does not move the
  // panel; the first step comes with the next call.
  if (w.get(kObjBehaviour) == 0) {
    if (cue(m, event, kRiseCut, kRiseFrame)) w.set(kObjBehaviour, 1);
  } else if (w.get(kObjBehaviour) == 1) {
    const int32_t y = w.get(kW80PosY);
    w.set(kW80PosY, uint32_t(y - kRiseStep));
    // y is the height before the step, so 32 here means that the panel has just reached 0.
    if (y == kRiseStep) w.set(kObjBehaviour, 2);
  }
  return 0;
}

// The panel sinks.
uint32_t St1a_panel_sink(module_instance* m, uint32_t work, uint32_t event) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjBehaviour) == 0) {
    if (cue(m, event, kSinkCut, kSinkFrame)) w.set(kObjBehaviour, 1);
  } else if (w.get(kObjBehaviour) == 1) {
    const int32_t y = w.get(kW80PosY);
    w.set(kW80PosY, uint32_t(y + kSinkStep));
    // Tests the old height as well: 248 + 8 has just brought the panel to 256.
    if (y == kPanelLow - kSinkStep) w.set(kObjBehaviour, 2);
  }
  return 0;
}

// Rebuilds the panel's matrix.
uint32_t St1a_panel_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  // RotMatrixY turns the matrix it is given, so without this reset each frame's heading would add
  // to the last.
  kapu::matrix_set_identity(m, work + kMatrix);
  unit_scale(m, f.local(0));
  ScaleMatrix(m, work + kMatrix, f.local(0));
  RotMatrixY(m, guest_rec{m, work}.get(kHeading) * kHeadingUnit, work + kMatrix);
  return 0;
}

// The static prop's frame.
uint32_t St1a_static_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kPropFrame);
  guest_rec w{m, work};
  const uint32_t state = w.get(kapu::kObjState);
  if (state > 1) return 0;
  // State 0 goes on into the matrix code below, so the prop has a valid matrix on its first frame.
  if (state == 0) {
    show_model(m, w, work + kapu::kObjSubtype.offset);
    w.set(kapu::kObjState, state + 1);
  }
  guest_rec r{m, f.local(kLocalAngles)};
  r.set(kapu::kSvX, 0);
  r.set(kapu::kSvY, 0);
  r.set(kapu::kSvZ, 0);
  r.set(kapu::kSvPad, 0);
  RotMatrixYXZ(m, r.addr, work + kMatrix);
  unit_scale(m, f.local(kLocalVec));
  ScaleMatrix(m, work + kMatrix, f.local(kLocalVec));
  return 0;
}

// The lowering prop's frame.
uint32_t St1a_lowering_prop_main(module_instance* m, const st1a_lowering_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  for (uint32_t k = 0; k < 16; k += 4) store_u32(m, f.local(kLocalVec) + k, load_u32(m, c.scale + k));
  // Runs before the motion below, so a speed or flag set by the routine already counts this frame.
  call_address(m, load_u32(m, c.states + 4 * guest_rec{m, work}.get(kapu::kObjState)), work, 0, 0);
  guest_rec w{m, work};
  if (w.get(kAccelerating) == kAccelOn) {
    // kAccelFrames is tested before it is raised; a routine that clears it therefore gets its
    // first decrement in the same frame.
    if ((w.get(kAccelFrames) & kAccelEvery) == 0) w.set(kSpeed, uint32_t(w.get(kSpeed) - 1));
    w.set(kAccelFrames, w.get(kAccelFrames) + 1);
  }
  kapu::matrix_set_identity(m, work + kMatrix);
  w.set(kW80PosY, uint32_t(w.get(kW80PosY) + w.get(kSpeed)));
  ScaleMatrix(m, work + kMatrix, f.local(kLocalVec));
  RotMatrixY(m, kHalfTurn, work + kMatrix);
  return 0;
}

// The lowering prop's set-up (state 0).
uint32_t St1a_lowering_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The work carries class 41 only while show_model runs, and gets class 59 back straight after;
  // keep the three lines in this order.
  w.set(kapu::kObjClass, kLoweringModelClass);
  show_model(m, w, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjClass, kLoweringClass);
  w.set(kMotionWord, kStartMotion);
  w.set(kBehaviourSubState, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The lowering prop runs its behaviour (state 1).
uint32_t St1a_lowering_prop_run(module_instance* m, const st1a_lowering_tables& c, uint32_t work) {
  fn_frame f(m);
  return call_address(m, load_u32(m, c.behaviours + 4 * guest_rec{m, work}.get(kObjBehaviour)), work,
                      kapu::kEventState, 0);
}

// The lowering prop descends.
uint32_t St1a_lowering_prop_descend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kDescendFrames);
  if (c == kBrakeAt) {
    w.set(kAccelerating, kAccelOn);
    w.set(kAccelFrames, 0);
  }
  // Clears the flag and the speed in one store, then hands over to the next behaviour with its
  // sub-state at 0.
  if (c == kStopAt) {
    w.set(kSubState, 0);
    w.set(kAccelSpeed, 0);
    w.set(kObjBehaviour, w.get(kObjBehaviour) + 1);
  }
  w.set(kDescendFrames, c + 1);
  return 0;
}

// The lowering prop climbs back.
uint32_t St1a_lowering_prop_ascend(module_instance* m, uint32_t work, uint32_t event) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      // From rest, the speed goes to -1, -2, -3 and -4 at step counts 600, 604, 608 and 612, if
      // the count rises by one per frame.
      if (!cue(m, event, kRiseCutByte, kRiseStart)) break;
      w.set(kAccelerating, kAccelOn);
      w.set(kAccelFrames, 0);
      w.set(kSubState, 1);
      w.set(kSpeed, 0);
      break;
    case 1:
      // Clearing the flag at 616 forestalls the fifth decrement, so the prop goes on climbing at 4
      // per frame.
      if (uint32_t(guest_rec{m, event}.get(kapu::kEvStepCount)) != kRiseCruise) break;
      w.set(kSubState, 2);
      w.set(kAccelerating, 0);
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// The two addresses lie 8 bytes apart, which leaves the first table room for two entries.
constexpr st1a_panel_tables kPanels{0x801335C0, 0x801335C8};
// The lowering prop's scale vector lies in the module's private data.
constexpr st1a_lowering_tables kLowering{0x801336B8, 0x801336C0, 0x809E0CF8};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// Routines that take a table set are registered together with it, so their callers pass only the
// remaining arguments.
PORT_GAME_FILE(st1a_props,
    PORT_LIB_FN(0x80126224, St1a_panel_main, kPanels),
    PORT_FN(0x80126288, St1a_panel_init),
    PORT_LIB_FN(0x801262EC, St1a_panel_run, kPanels),
    PORT_FN(0x80126328, St1a_panel_rise),
    PORT_FN(0x801263A8, St1a_panel_sink),
    PORT_FN(0x8012642C, St1a_panel_matrix),
    PORT_FN(0x8012814C, St1a_static_prop_main),
    PORT_LIB_FN(0x801281F8, St1a_lowering_prop_main, kLowering),
    PORT_FN(0x80128310, St1a_lowering_prop_init),
    PORT_LIB_FN(0x8012838C, St1a_lowering_prop_run, kLowering),
    PORT_FN(0x801283CC, St1a_lowering_prop_descend),
    PORT_FN(0x80128420, St1a_lowering_prop_ascend))
