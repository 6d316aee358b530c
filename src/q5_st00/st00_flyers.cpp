#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_flyers.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/fx_attach.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"

namespace q5_st00 {
namespace {

using kapu::kObjHeading;

// A parameter record.
constexpr field<int16_t> kRecX{0}, kRecY{2}, kRecZ{4}, kRecHeading{6}, kRecSpeed{8},
    kRecTurn{10}, kRecAmplitude{12}, kRecPeriod{14};
constexpr uint32_t kRecBytes = 16;
constexpr int32_t kFullTurn = 4096;
constexpr uint32_t kFixedShift = 12;

void set_shape(guest_rec w) {
  w.set(kapu::kObjScaleX, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleY, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleZ, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjColour, kRuinColourNormal);
}
void next_mode(guest_rec w) { w.set(kObjState, w.get(kObjState) + 1); }

// The craft.
constexpr int16_t kCraftHeading = 3072;
constexpr int16_t kRiseFrames = 500, kHoverFrames = 128;
constexpr int16_t kSwapJets = 28, kLastEffects = 4;
constexpr int32_t kRiseClimb = 198480, kHoverClimb = 67408;  // 16.16 a frame
constexpr int16_t kHoverTurn = 3, kFlyOffTurn = 12;
constexpr int32_t kFlyOffForward = 2304, kFlyOffUp = -250;
constexpr int32_t kJetSide = 330, kJetHeight = 10, kJetBack = 580, kFlareBack = 520;
constexpr uint32_t kJetKind = 0, kSteadyJetKind = 1, kFlareKind = 2;
constexpr uint32_t kFxEnd = 2;  // mode byte +8
constexpr uint32_t kCraftCast = 0;

void climb(guest_rec w, int32_t by) { w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - by); }
void next_step(guest_rec w) { w.set(kObjSubState, w.get(kObjSubState) + 1); }
void turn(guest_rec w, int16_t by) { w.set(kObjHeading, int16_t(w.get(kObjHeading) + by)); }

// Both jets at the craft's sides, kept in the two words when `keep`.
void jets(module_instance* m, const craft_tables* keep, uint32_t work, uint32_t kind,
          int32_t back) {
  const uint32_t a = Fx_attach_spawn(m, work, uint32_t(kJetSide), uint32_t(kJetHeight),
                                     uint32_t(back), kind);
  const uint32_t b = Fx_attach_spawn(m, work, uint32_t(-kJetSide), uint32_t(kJetHeight),
                                     uint32_t(back), kind);
  if (keep) {
    store_u32(m, keep->jets, a);
    store_u32(m, keep->jets + 4, b);
  }
}
void end_jets(module_instance* m, const craft_tables& c) {
  for (uint32_t k = 0; k < 8; k += 4) {
    const uint32_t fx = load_u32(m, c.jets + k);
    if (fx != 0) guest_rec{m, fx}.set(kObjState, kFxEnd);
  }
}

}  // namespace

// The circling flyer's frame: its set-up in mode 0, then the circling step.
uint32_t St00_circler_main(module_instance* m, const circler_tables& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kObjState) == 0) return St00_circler_init(m, c, work);
  return St00_circler_step(m, work);
}

// Mode 0: everything from the variant's record.
uint32_t St00_circler_init(module_instance* m, const circler_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  guest_rec r{m, c.records + kRecBytes * w.get(kapu::kObjSubtype)};
  w.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(r.get(kRecX))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(r.get(kRecY))) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(r.get(kRecZ))) << 16));
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  store_u32(m, work + kapu::kObjVelY.offset, 0);
  w.set(kapu::kObjVelX, r.get(kRecSpeed));
  w.set(kObjHeading, r.get(kRecHeading));
  w.set(kapu::kObjAnimNumber, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kCirclePhase, 0);
  set_shape(w);
  const int16_t period = r.get(kRecPeriod);
  w.set(kCirclePeriod, period);
  // MENDED: a period of 0 divides by zero on the console; here it gives a
  // phase step of 0, so the flyer keeps its base height
  // (St00FlyersTest.CirclerEdgeRecords).
  w.set(kCirclePhaseStep, int16_t(period == 0 ? 0 : port::div_s(kFullTurn, period)));
  w.set(kCircleAmplitude, r.get(kRecAmplitude));
  w.set(kCircleTurn, r.get(kRecTurn));
  next_mode(w);
  w.set(kCircleBase, r.get(kRecY));
  return 0;
}

// A frame: forward, turn, the height's swing on the whole-unit position
// only, the phase on, the animation on.
uint32_t St00_circler_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(int32_t(w.get(kapu::kObjVelX))), 0, 0);
  w.set(kObjHeading,
        int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(w.get(kCircleTurn))) & port::kAngleMask));
  const int32_t phase = w.get(kCirclePhase);
  const int32_t s = int32_t(rsin(m, uint32_t(phase * w.get(kCirclePhaseStep))));
  w.set(kapu::kObjPosY,
        int16_t(w.get(kCircleBase) + ((w.get(kCircleAmplitude) * s) >> kFixedShift)));
  const int16_t period = w.get(kCirclePeriod);
  // MENDED: with a period of 0 the phase stays 0 instead of trapping (see
  // the set-up; St00FlyersTest.CirclerEdgeRecords, "period 0 keeps the phase
  // and the base").
  w.set(kCirclePhase, int16_t(period == 0 ? 0 : port::rem_s(phase + 1, period)));
  func_80032488(m, work);
  return 0;
}

// The craft's frame: its set-up in mode 0, then its behaviour and animation.
uint32_t St00_craft_main(module_instance* m, const craft_tables& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kObjState) == 0) return St00_craft_init(m, work);
  return Obj_state9_move_anim(m, c.behaviours, work);
}

// The craft's set-up.
uint32_t St00_craft_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002F9C4(m, work, 0);
  set_shape(w);
  w.set(kapu::kObjAnimNumber, 0);
  w.set(kObjHeading, kCraftHeading);
  func_800322A8(m, work, 0, 0);
  next_mode(w);
  return 0;
}

// The craft's frame: last frame's position kept, its step, and the work of
// cast slot 0 placed on it.
uint32_t St00_craft_carry(module_instance* m, const craft_tables& c, uint32_t work) {
  fn_frame f(m);
  store_u32(m, work + kapu::kObjPrevPos16, load_u32(m, work + kapu::kObjPos16));
  copy8(m, work + kapu::kObjPos16 + 4, work + kapu::kObjPrevPos16 + 4);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  run_state(m, c.sub_states, work, kObjSubState.offset);
  const uint32_t carried = load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * kCraftCast);
  if (carried != 0) func_80053158(m, carried, work);
  return 0;
}

// The craft waits its set time before moving on.
uint32_t St00_craft_wait_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCraftTimer, kRiseFrames);
  next_step(w);
  return 0;
}

// 500 frames of climbing; the jets come on its last.
uint32_t St00_craft_rise(module_instance* m, const craft_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = int16_t(w.get(kCraftTimer) - 1);
  w.set(kCraftTimer, t);
  if (t == 0) {
    w.set(kCraftTimer, kHoverFrames);
    jets(m, &c, work, kJetKind, kJetBack);
    next_step(w);
  }
  climb(w, kRiseClimb);
  return 0;
}

// 128 frames of slow climbing and turning: the jets go steady 28 frames
// before the end, two flares come 4 before it, and the jets end with it.
uint32_t St00_craft_hover(module_instance* m, const craft_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = int16_t(w.get(kCraftTimer) - 1);
  w.set(kCraftTimer, t);
  if (t == kSwapJets) {
    end_jets(m, c);
    jets(m, &c, work, kSteadyJetKind, kJetBack);
  }
  if (t == kLastEffects) jets(m, nullptr, work, kFlareKind, kFlareBack);
  if (t == 0) {
    end_jets(m, c);
    next_step(w);
  }
  climb(w, kHoverClimb);
  turn(w, kHoverTurn);
  return 0;
}

// The craft flies off.
uint32_t St00_craft_fly_off(module_instance* m, uint32_t work) {
  fn_frame f(m);
  turn(guest_rec{m, work}, kFlyOffTurn);
  func_8002FEA4(m, work, uint32_t(kFlyOffForward), uint32_t(kFlyOffUp), 0);
  return 0;
}

// Brings the craft's short position up to date from its fine one.
uint32_t St00_craft_pos_sync(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  return 0;
}

namespace {

// The flyers' parameter records by variant.
constexpr circler_tables kCircler{0x8011BF60};
// The craft's behaviours, its sub-states and the two kept jets.
constexpr craft_tables kCraft{{0x8011BF24}, 0x8011BF10, 0x80122450};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_flyers,
    PORT_LIB_FN(0x80104474, St00_craft_main, kCraft),
    PORT_FN(0x801044B4, St00_craft_init),
    PORT_FN(0x8010452C, St00_craft_wait_set),
    PORT_LIB_FN(0x80104544, St00_craft_rise, kCraft),
    PORT_LIB_FN(0x801045EC, St00_craft_hover, kCraft),
    PORT_FN(0x80104730, St00_craft_fly_off),
    PORT_FN(0x80104764, St00_craft_pos_sync),
    PORT_LIB_FN(0x8010478C, St00_craft_carry, kCraft),
    PORT_LIB_FN(0x8010602C, St00_circler_main, kCircler),
    PORT_LIB_FN(0x8010606C, St00_circler_init, kCircler),
    PORT_FN(0x80106218, St00_circler_step))
