#include "src/q5_st1d/prelude.h"
#include "src/q5_st1d/st1d_rooms.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/room_step.h"
#include "src/stage_common/stage_start.h"

namespace q5_st1d {
namespace {

// The stage's per-room tables.
constexpr room_init_tables kSt1dRooms{0x80114474, 0x80114798, 0x80114858,
                                      0x801149E0, 0x80114960, 0x80114870};

// Flag pair 0 of the room: on sets its "enemies remain" flag and clears the
// other; off clears both.
constexpr uint32_t kFlagPairRoom = 0;
constexpr uint32_t kFlagPairOn = 1;
constexpr uint32_t kFlagPairOff = 0;

// The watch's step: 0 at the room's entry, 1 while the room's enemies
// remain.
constexpr uint32_t kWatchEntry = 0;
constexpr uint32_t kWatchWaiting = 1;

}  // namespace

// The room's set-up at every room start.
uint32_t St1d_room_init(module_instance* m) {
  fn_frame f(m);
  room_setup(m, kSt1dRooms, room_weapons::allowed);
  Room_step_clear(m);
  return 0;
}

// A room that must be cleared: unless its done flag is set, the room pair
// flag is raised until the cleared flag comes, then lowered.
uint32_t St1d_room_clear_watch(module_instance* m, const room_clear_flags& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kWatchEntry:
      if (Sce_flag_test(m, c.done)) {
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      } else {
        func_8001E460(m, kFlagPairRoom, kFlagPairOn, 0);
        w.set(kapu::kRoomHookStep, kWatchWaiting);
      }
      break;
    case kWatchWaiting:
      if (Sce_flag_test(m, c.cleared)) {
        func_8001E460(m, kFlagPairRoom, kFlagPairOff, 0);
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      }
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// Each room's done flag, and the flag its clear object sets.
constexpr room_clear_flags kRoom0Flags{102, 1558};
constexpr room_clear_flags kRoom1Flags{103, 1559};
constexpr room_clear_flags kRoom2Flags{104, 1560};

// This stage's names.
constexpr auto St1d_room_clear_watch0 = St1d_room_clear_watch;
constexpr auto St1d_room_clear_watch1 = St1d_room_clear_watch;
constexpr auto St1d_room_clear_watch2 = St1d_room_clear_watch;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_rooms,
    PORT_FN(0x801002F8, St1d_room_init),
    PORT_LIB_FN(0x801004C4, St1d_room_clear_watch0, kRoom0Flags),
    PORT_LIB_FN(0x80100554, St1d_room_clear_watch1, kRoom1Flags),
    PORT_LIB_FN(0x801005E4, St1d_room_clear_watch2, kRoom2Flags))
