#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_lift.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0e {
namespace {

// The rooms' tables in the stage data: placement lists, exit lists, light
// block indexes into the light data, environment records, minimap values.
constexpr room_init_tables kRooms{0, 0x8010FC8C, 0x8010FE18, 0x8010FED4, 0x8010FE9C, 0x8010FE24};
constexpr uint32_t kMinimaps = 0x8010F294;

// The parked object moves to stage 0x0C, room 0 until flag 30 is set.
constexpr uint32_t kFlagProgress = 30;
constexpr uint32_t kParkedStage = 12;
constexpr uint32_t kParkedRoom = 0;

// The watch's flags and events.
constexpr uint32_t kFlagExitScene = 1968;  // set by the exit trigger
constexpr uint32_t kFlagDeviceDone = 67;
constexpr uint32_t kFlagPair = 3;          // flags 2019 and 1987
constexpr uint32_t kEventExit = 0;
constexpr uint32_t kEventProgress = 25;

enum watch_state : uint32_t { kFreeHold = 0, kDeviceCheck = 1, kDeviceWait = 2, kProgressWait = 3,
                              kDone = 255 };

void set_state(module_instance* m, uint32_t room_work, uint32_t s) {
  guest_rec{m, room_work}.set(kapu::kRoomHookStep, s);
}

}  // namespace

// The room's set-up on every entry.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_map_grid(m);
  store_u8(m, kapu::kPl0WeaponPermission, 1);
  // QUIRK: rewritten on every room entry while flag 30 is clear.
  if (port::load_u8(m, kapu::kWarpAllowed) != 0 && !Sce_flag_test(m, kFlagProgress)) {
    store_u8(m, kapu::kWarpStage, kParkedStage);
    store_u8(m, kapu::kWarpRoom, kParkedRoom);
  }
  const int32_t r = load_s8(m, kapu::kRoomByte);
  room_objects_setup(m, kRooms, load_u32(m, kMinimaps + 4 * uint32_t(r)));
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Clears the room routines' step word.
uint32_t Room_routine_reset(module_instance* m) {
  fn_frame f(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Watches the room's flags after a room change.
uint32_t St0e_room_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagExitScene)) {
    func_8001DDE4(m, kEventExit);
    return 0;
  }
  switch (guest_rec{m, room_work}.get(kapu::kRoomHookStep)) {
    case kFreeHold:
      port::store_u16(m, kLiftArrivalHandled, 0);
      set_state(m, room_work, kDeviceCheck);
      break;
    case kDeviceCheck:
      if (Sce_flag_test(m, kFlagDeviceDone)) {
        set_state(m, room_work, kProgressWait);
      } else {
        func_8001E460(m, kFlagPair, 1, 0);
        set_state(m, room_work, kDeviceWait);
      }
      break;
    case kDeviceWait:
      if (Sce_flag_test(m, kFlagDeviceDone)) {
        func_8001E460(m, kFlagPair, 0, 0);
        set_state(m, room_work, kProgressWait);
      }
      break;
    case kProgressWait:
      if (Sce_flag_test(m, kFlagProgress)) {
        // QUIRK: the state moves on whether or not the event started (the
        // game core refuses events while the player's life is negative).
        func_8001DDE4(m, kEventProgress);
        set_state(m, room_work, kDone);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Starts event 0 once flag 1968 is set.
uint32_t Room_exit_watch(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagExitScene)) func_8001DDE4(m, kEventExit);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_rooms,
    PORT_FN(0x80100174, Stage_room_init),
    PORT_FN(0x8010030C, Room_routine_reset),
    PORT_FN(0x80100370, St0e_room_watch),
    PORT_FN(0x80100474, Room_exit_watch),
    PORT_FN(0x801004A4, Room_exit_watch),
    PORT_FN(0x801004D4, Room_exit_watch),
    PORT_FN(0x80100504, Room_exit_watch),
    PORT_FN(0x80100534, Room_exit_watch))
