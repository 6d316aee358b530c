#include "src/stage_common/event_room_start.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/stage_start.h"

namespace stage_common {
namespace {

// The rooms' tables: background model lists, placement lists, the words
// for the grid block's exit slot, environment numbers, the 8-byte
// environment-set records they select, and the 40-byte environment records.
constexpr room_init_tables kSt07Rooms{0x80105658, 0x80105728, 0x80105760,
                                      0x80105B00, 0x801058C0, 0x80105780};

// Event 10 waits for the demo bit of the status start flags; the phase
// byte picks between the two events of the other room routine.
constexpr uint8_t kDemoBit = 0x80;
constexpr uint32_t kEventDemo = 10;
constexpr int32_t kPhaseLate = 6;
constexpr uint32_t kEventLate = 36;
constexpr uint32_t kEventEarly = 22;

constexpr uint32_t kStage07 = 7;

// Starts the event once per room visit: the step byte counts on even when
// the main module refuses the event (the player's life below 0), so the
// start is not tried again in this visit.
void start_once(module_instance* m, guest_rec& w, uint32_t event) {
  func_8001DDE4(m, event);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
}

}  // namespace

namespace event_room_start {

// A room's set-up: background models, the map grid and its exit slot,
// placed objects, environment, no minimap; the room routines start again
// from step 0.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_setup(m, kSt07Rooms, room_weapons::untouched);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

}  // namespace event_room_start

// Starts event 10 once per room visit, as soon as the status start flags
// carry the demo bit.
uint32_t Event_room_event10_start(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if ((kapu::game_status(m).get(kapu::kStatusStartFlags) & kDemoBit) == 0) return 0;
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  start_once(m, w, kEventDemo);
  return 0;
}

// Starts the room's event once per room visit: event 36 in phase 6, event
// 22 in every other phase.
uint32_t Event_room_event_start(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  start_once(m, w, load_s8(m, kapu::kRoomSubIndex) == kPhaseLate ? kEventLate : kEventEarly);
  return 0;
}

// The room routine of rooms that start nothing.
uint32_t Event_room_nop(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Changes to another room of stage 07 at once, keeping the running event:
// at the origin, facing 0, without fades.
uint32_t Event_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  stage_change_request(m, kapu::kScrRequestRoomChange, kStage07, room);
  return 0;
}

}  // namespace stage_common
