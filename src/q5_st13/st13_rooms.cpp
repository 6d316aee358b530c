#include "src/q5_st13/prelude.h"
#include "src/q5_st13/st13_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_lift.h"
#include "src/stage_common/stage_start.h"

namespace q5_st13 {
namespace {

using port::load_u8;
using port::store_u16;

// Per room: placement lists, exit lists, light indexes into the 8-byte
// light records, 40-byte environment records (no background models here),
// and the minimap switches.
constexpr room_init_tables kRooms{0, 0x80116AF0, 0x80116F78, 0x80117220, 0x801171E0, 0x80116FB0};
constexpr uint32_t kMinimaps = 0x80115C64;

// Rooms 0 to 9 allow the special weapon; the later ones take it away and
// let the next lift room start its state afresh.
constexpr int32_t kFirstClosedRoom = 10;
constexpr uint32_t kWeaponsAllowed = 1;
constexpr uint32_t kFlagLiftStateSet = 1602;

// The room-event list and its 8-byte state records by progress byte.
constexpr uint32_t kRoomEvents = 0x80117490;
constexpr uint32_t kRoomEventStates = 0x80117498;
constexpr uint32_t kRoomEventStateBytes = 8;

// The exit: an exit trigger sets 1968, and event 0 carries the exit out.
constexpr uint32_t kFlagExitTaken = 1968;
constexpr uint32_t kExitEvent = 0;

constexpr uint32_t kFlagExitDone = 33;
constexpr uint32_t kFlag68 = 68;  // starts event 56 from the flag steps; ends the room control object
constexpr uint32_t kFlag76 = 76;  // clears pair 2, and keeps pair 3 from being set
constexpr uint32_t kPair2 = 2, kPair3 = 3;
constexpr uint32_t kEvent56 = 56;

constexpr uint32_t kResetGroup = 0x8011729C;
constexpr uint32_t kFirstPlacedFlag = 1569, kLastPlacedFlag = 1594;

uint8_t step(module_instance* m, uint32_t room_work) {
  return guest_rec{m, room_work}.get(kapu::kRoomHookStep);
}
void set_step(module_instance* m, uint32_t room_work, uint8_t s) {
  guest_rec{m, room_work}.set(kapu::kRoomHookStep, s);
}

// Starts the exit event once an exit trigger has fired; true then.
bool exit_started(module_instance* m) {
  if (!Sce_flag_test(m, kFlagExitTaken)) return false;
  func_8001DDE4(m, kExitEvent);
  return true;
}

}  // namespace

// Sets up the room just entered: map grid, the special weapon (and the
// lift state's flag) by room, exits, placements, lights and fog, the
// minimap, the room events of the progress, and the room routine's step.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_map_grid(m);
  // QUIRK: the room and progress bytes index their tables unchecked.
  const int32_t r = load_s8(m, kapu::kRoomByte);
  if (r < kFirstClosedRoom) {
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
  } else {
    store_u8(m, kapu::kPl0WeaponPermission, 0);
    Sce_flag_off(m, kFlagLiftStateSet);
  }
  room_objects_setup(m, kRooms, load_u32(m, kMinimaps + 4 * uint32_t(r)));
  func_8001E4C4(m, kRoomEvents,
                kRoomEventStates + kRoomEventStateBytes * load_u8(m, kapu::kRoomSubIndex));
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Step 0: clears the lift's arrival mark, and on the first lift room since
// the state was dropped the three lift heights too; step 1 watches the
// exit.
uint32_t St13_room_lift_reset(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint8_t s = step(m, room_work);
  if (s == 0) {
    store_u16(m, kLiftArrivalHandled, 0);
    if (!Sce_flag_test(m, kFlagLiftStateSet)) {
      store_u16(m, kLiftUpHeight0, 0);
      store_u16(m, kLiftUpHeight1, 0);
      store_u16(m, kLiftDownHeight, 0);
      Sce_flag_on(m, kFlagLiftStateSet);
    }
    set_step(m, room_work, 1);
  } else if (s == 1) {
    exit_started(m);
  }
  return 0;
}

// Watches the exit; at step 0, once flag 76 is clear, sets pair 3 and is
// done.
uint32_t St13_room_pair3_set(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (exit_started(m)) return 0;
  if (step(m, room_work) == 0 && !Sce_flag_test(m, kFlag76)) {
    func_8001E460(m, kPair3, 1, 0);
    set_step(m, room_work, kapu::kRoomHookDone);
  }
  return 0;
}

// Watches the exit; unless the exit sequence has run (flag 33), sets pair
// 2, clears it once flag 76 is set, then starts event 56 once flag 68 is.
uint32_t St13_room_flag_steps(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (exit_started(m)) return 0;
  switch (step(m, room_work)) {
    case 0:
      if (Sce_flag_test(m, kFlagExitDone)) {
        set_step(m, room_work, kapu::kRoomHookDone);
      } else {
        func_8001E460(m, kPair2, 1, 0);
        set_step(m, room_work, 1);
      }
      break;
    case 1:
      if (Sce_flag_test(m, kFlag76)) {
        func_8001E460(m, kPair2, 0, 0);
        set_step(m, room_work, 2);
      }
      break;
    case 2:
      if (Sce_flag_test(m, kFlag68)) {
        func_8001DDE4(m, kEvent56);
        set_step(m, room_work, 3);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Starts the exit event once an exit trigger has fired.
uint32_t Room_exit_watch(module_instance* m, uint32_t) {
  fn_frame f(m);
  exit_started(m);
  return 0;
}

// Once per visit: spawns the reset group and clears the placed objects'
// flags.
uint32_t St13_map_part_trigger_reset(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (step(m, room_work) != 0) return 0;
  func_8001DF10(m, kResetGroup);
  St13_placed_flags_clear(m);
  set_step(m, room_work, kapu::kRoomHookDone);
  return 0;
}

// Clears the placed objects' flags 1569 to 1594.
uint32_t St13_placed_flags_clear(module_instance* m) {
  fn_frame f(m);
  for (uint32_t n = kFirstPlacedFlag; n <= kLastPlacedFlag; ++n) Sce_flag_off(m, n);
  return 0;
}

}  // namespace q5_st13

using q5_st13::Room_exit_watch;
using q5_st13::St13_map_part_trigger_reset;
using q5_st13::St13_placed_flags_clear;
using q5_st13::St13_room_flag_steps;
using q5_st13::St13_room_lift_reset;
using q5_st13::St13_room_pair3_set;
using q5_st13::Stage_room_init;

PORT_GAME_FILE(st13_rooms,
    PORT_FN(0x80100350, Stage_room_init),
    PORT_FN(0x801005BC, St13_room_lift_reset),
    PORT_FN(0x80100664, St13_room_pair3_set),
    PORT_FN(0x801006DC, St13_room_flag_steps),
    PORT_FN(0x801007D0, Room_exit_watch),
    PORT_FN(0x80100854, St13_map_part_trigger_reset),
    PORT_FN(0x80100988, St13_placed_flags_clear))
