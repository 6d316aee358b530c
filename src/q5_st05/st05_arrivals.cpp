// The conversation scene's second half: the held player walks on and
// stops, then three relay tasks wake a carrier each, raise its figure
// above it toward the player, show the figure's message and at the end
// send the figures off; the last raises 1551 for the scene.
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/q5_st05/st05_scene_kit.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

// The walk: placed on the street, 35 frames at speed 512, a stop of 23
// frames, 69 frames at speed 80, and a stop.
constexpr int32_t kWalkX = 1016, kWalkY = -1, kWalkZ = 6122;
constexpr uint32_t kWalkHeading = 2048;
constexpr uint32_t kMotionWalk = 1, kMotionStand = 48, kMotionStep = 12;
constexpr int32_t kWalkCount = 160;
constexpr int32_t kStopAt = 124, kStepAt = 100, kArriveAt = 30;
constexpr uint32_t kWalkSpeed = 512, kStepSpeed = 80;

// The arrival tasks and their routines.
constexpr uint32_t kArrival0Task = 1, kArrival1Task = 2, kArrival2Task = 3;
constexpr uint32_t kArrival0Routine = 9, kArrival1Routine = 10, kArrival2Routine = 11;

// Cue flags of the three figures, and the end of the half.
constexpr uint32_t kFigure0Cue = 1543, kFigure1Cue = 1544, kFigure2Cue = 1545;
constexpr uint32_t kHalfEnded = 1551;

// The carrier's bits of +15 (its gunner answers and clears the signal).
constexpr uint32_t kCarrierWake = 0x08, kCarrierSignal = 0x10;
// A figure: raised 396 units above its carrier, sent off with step 4.
constexpr field<uint8_t> kFigureSubState = kapu::kObjSubState;
constexpr uint32_t kFigureRaised = 1, kFigureLeaves = 4;
constexpr int32_t kFigureRise = 396;
constexpr int32_t kRaiseFrames = 16;

// A pair of slots: the carrier and the figure it carries up.
struct arrival_pair {
  uint32_t carrier;
  uint32_t figure;
};
constexpr arrival_pair kPair0{5, 0}, kPair1{3, 1}, kPair2{4, 2};

// The task's countdown as the walk counts it: decremented, its new value
// returned.
int32_t walk_count(guest_rec& t) {
  t.set(kTaskTimer, uint32_t(t.get(kTaskTimer) - 1));
  return t.get(kTaskTimer);
}

void carrier_bit(module_instance* m, const arrival_pair& p, uint32_t bit) {
  guest_rec c = slot_work(m, p.carrier);
  c.set(kCarSignals, c.get(kCarSignals) | bit);
}

// The figure put 396 units above the carrier, turned toward the player.
void raise_figure(module_instance* m, const arrival_pair& p) {
  guest_rec c = slot_work(m, p.carrier);
  guest_rec f = slot_work(m, p.figure);
  f.set(kFigureSubState, kFigureRaised);
  copy8(m, c.at(kapu::kObjPos), f.at(kapu::kObjPos));
  copy8(m, c.at(kapu::kObjPos16), f.at(kapu::kObjPos16));
  copy8(m, c.at(kapu::kObjPos16Z), f.at(kapu::kObjPos16Z));
  const int32_t y = c.get(kapu::kObjPosY) - kFigureRise;
  f.set(kapu::kObjPosY, uint32_t(y));
  f.set(kapu::kObjPos16Y, port::shl(uint32_t(y), 16));
  f.set(kapu::kObjHeading, func_80031198(m, f.at(kapu::kObjPos), kapu::kPl0Pos));
}

// The figure sent off and its carrier signalled once more.
void send_off(module_instance* m, const arrival_pair& p) {
  slot_work(m, p.figure).set(kFigureSubState, kFigureLeaves);
  carrier_bit(m, p, kCarrierSignal);
}

}  // namespace

// The held player walks on along the street and stops; when it has come
// to rest the first arrival starts.
uint32_t St05_cue_player_walk(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      held_player_place(m, kWalkX, kWalkY, kWalkZ);
      held_player_heading(m, kWalkHeading);
      held_player_motion(m, kMotionWalk);
      t.set(kTaskTimer, kWalkCount);
      task_next(t);
      break;
    case 1:
      if (!task_count_down(t)) break;
      t.set(kTaskTimer, kWalkCount);
      task_next(t);
      break;
    case 2:
      if (walk_count(t) != kStopAt) {
        held_player_move(m, kWalkSpeed);
        break;
      }
      held_player_motion(m, kMotionStand);
      task_next(t);
      [[fallthrough]];
    case 3:
      if (walk_count(t) != kStepAt) break;
      held_player_motion(m, kMotionStep);
      task_next(t);
      [[fallthrough]];
    case 4:
      if (walk_count(t) != kArriveAt) {
        held_player_move(m, kStepSpeed);
        break;
      }
      held_player_motion(m, kMotionStand);
      St05_task_start(m, kArrival0Task, kArrival0Routine);
      task_next(t);
      break;
    default:
      break;
  }
  return 0;
}

// Arrival 0 (task 1): carrier slot 5 woken, the next arrival started after
// 35 frames; on 1543 figure 0 rises and speaks (message 0), then raises
// 1544; on 1543 again it leaves and the task stops.
uint32_t St05_cue_arrival0(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      carrier_bit(m, kPair0, kCarrierWake);
      t.set(kTaskTimer, 35);
      task_next(t);
      break;
    case 1:
      if (!task_count_down(t)) break;
      func_8001F158(m);
      St05_task_start(m, kArrival1Task, kArrival1Routine);
      task_next(t);
      break;
    case 2:
      if (!cue_take(m, kFigure0Cue)) break;
      carrier_bit(m, kPair0, kCarrierSignal);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 3:
      if (!task_count_down(t)) break;
      raise_figure(m, kPair0);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 4:
      if (!task_count_down(t)) break;
      window0_message(m, 0);
      task_next(t);
      break;
    case 5:
      if (!scene_window0_closed(m)) break;
      func_8001F158(m);
      Sce_flag_on(m, kFigure1Cue);
      task_next(t);
      break;
    case 6:
      if (!Sce_flag_test(m, kFigure0Cue)) break;
      send_off(m, kPair0);
      St05_task_stop(m, kArrival0Task);
      break;
    default:
      break;
  }
  return 0;
}

// Arrival 1 (task 2): carrier slot 3 woken after 14 frames, the last
// arrival started 20 frames later; on 1544 figure 1 rises and speaks
// (message 1), then raises 1545; on 1544 again it leaves after 10 frames
// and the task stops.
uint32_t St05_cue_arrival1(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      t.set(kTaskTimer, 14);
      task_next(t);
      break;
    case 1:
      if (!task_count_down(t)) break;
      carrier_bit(m, kPair1, kCarrierWake);
      t.set(kTaskTimer, 20);
      task_next(t);
      break;
    case 2:
      if (!task_count_down(t)) break;
      func_8001F158(m);
      St05_task_start(m, kArrival2Task, kArrival2Routine);
      task_next(t);
      break;
    case 3:
      if (!cue_take(m, kFigure1Cue)) break;
      carrier_bit(m, kPair1, kCarrierSignal);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 4:
      if (!task_count_down(t)) break;
      raise_figure(m, kPair1);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 5:
      if (!task_count_down(t)) break;
      window0_message(m, 1);
      task_next(t);
      break;
    case 6:
      if (!scene_window0_closed(m)) break;
      func_8001F158(m);
      Sce_flag_on(m, kFigure2Cue);
      task_next(t);
      break;
    case 7:
      if (!Sce_flag_test(m, kFigure1Cue)) break;
      t.set(kTaskTimer, 10);
      task_next(t);
      break;
    case 8:
      if (!task_count_down(t)) break;
      send_off(m, kPair1);
      St05_task_stop(m, kArrival1Task);
      break;
    default:
      break;
  }
  return 0;
}

// Arrival 2 (task 3): carrier slot 4 woken; on 1545 figure 2 rises and
// speaks (messages 2 and 3), then raises all three cues, so the figures
// leave one after the other; it leaves after 15 frames, stops its task and
// raises 1551.
uint32_t St05_cue_arrival2(module_instance* m, uint32_t task) {
  fn_frame f(m);
  guest_rec t{m, task};
  switch (t.get(kTaskStep)) {
    case 0:
      carrier_bit(m, kPair2, kCarrierWake);
      task_next(t);
      break;
    case 1:
      if (!cue_take(m, kFigure2Cue)) break;
      carrier_bit(m, kPair2, kCarrierSignal);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 2:
      if (!task_count_down(t)) break;
      raise_figure(m, kPair2);
      t.set(kTaskTimer, kRaiseFrames);
      task_next(t);
      break;
    case 3:
      if (!task_count_down(t)) break;
      window0_message(m, 2);
      task_next(t);
      break;
    case 4:
      if (!scene_window0_closed(m)) break;
      func_8001F158(m);
      window0_message(m, 3);
      task_next(t);
      break;
    case 5:
      if (!scene_window0_closed(m)) break;
      cue_flags_on(m, {kFigure0Cue, kFigure1Cue, kFigure2Cue});
      task_next(t);
      break;
    case 6:
      if (!Sce_flag_test(m, kFigure2Cue)) break;
      t.set(kTaskTimer, 15);
      task_next(t);
      break;
    case 7:
      if (!task_count_down(t)) break;
      send_off(m, kPair2);
      St05_task_stop(m, kArrival2Task);
      Sce_flag_on(m, kHalfEnded);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_arrivals,
    PORT_FN(0x80103E68, St05_cue_player_walk),
    PORT_FN(0x80104000, St05_cue_arrival0),
    PORT_FN(0x80104250, St05_cue_arrival1),
    PORT_FN(0x801044F4, St05_cue_arrival2))
