#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {
namespace {

constexpr uint32_t kWeaponsAllowed = 1;
constexpr uint32_t kNoMinimap = 0;
// An allowed warp leads to stage 8, room 0 (one halfword store).
constexpr uint32_t kWarpToStage8Room0 = 8;

// Events 33 and 38 by flags 27 and 31 after the flag-28 choice; event 35
// by flag 29; event 39 by flag 41, with the groups chosen by flags 39, 84.
constexpr uint32_t kFlagSecondVisit = 28;
constexpr uint32_t kFlagEvent33 = 27;
constexpr uint32_t kFlagEvent38 = 31;
constexpr uint32_t kEvent33 = 33;
constexpr uint32_t kEvent38 = 38;
constexpr uint32_t kFlagEvent35 = 29;
constexpr uint32_t kEvent35 = 35;
constexpr uint32_t kFlagLakeCrossed = 39;
constexpr uint32_t kFlagSecondGroup = 84;
constexpr uint32_t kFlagEvent39 = 41;
constexpr uint32_t kEvent39 = 39;
constexpr uint32_t kLakeGroup = 0x80119890;
constexpr uint32_t kLakeGroup2 = 0x80119898;

enum events_step : uint32_t { kChoose = 0, kWaitEvent33 = 1, kWaitEvent38 = 2 };
constexpr port::field<uint8_t> kRoomHookStep2{5};

}  // namespace

namespace st0b {

// A room's set-up: background models and map grid, the special weapon
// allowed, an allowed warp pointed at stage 8, exits, placed objects, light
// and environment, no minimap number; the event spawn groups and the room
// routines' state cleared.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kSt0bRooms);
  store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
  if (port::load_u8(m, kapu::kWarpAllowed) != 0)
    port::store_u16(m, kapu::kWarpStage, kWarpToStage8Room0);
  room_objects_setup(m, kSt0bRooms, kNoMinimap);
  func_8001DEE4(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

}  // namespace st0b

// Clears the room's event spawn groups and its event word.
uint32_t St0b_room_event_reset(module_instance* m) {
  fn_frame f(m);
  func_8001DEE4(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Flag 28 chooses which event the room waits for: 33 (flag 27) on the
// first visit, 38 (flag 31) after; each starts once a visit.
uint32_t St0b_room_events_33_38(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kChoose:
      w.set(kapu::kRoomHookStep, Sce_flag_test(m, kFlagSecondVisit) != 0 ? kWaitEvent38
                                                                         : kWaitEvent33);
      break;
    case kWaitEvent33:
      if (Sce_flag_test(m, kFlagEvent33) == 0) break;
      func_8001DDE4(m, kEvent33);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    case kWaitEvent38:
      if (Sce_flag_test(m, kFlagEvent38) == 0) break;
      func_8001DDE4(m, kEvent38);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    default:
      break;
  }
  return 0;
}

// Starts event 35 once flag 29 is set.
uint32_t St0b_room_event_35(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kRoomHookStep2) != 0) return 0;
  if (Sce_flag_test(m, kFlagEvent35) == 0) return 0;
  func_8001DDE4(m, kEvent35);
  w.set(kRoomHookStep2, kapu::kRoomHookDone);
  return 0;
}

// Once the lake is crossed (flag 39) only a group is spawned (the second
// one unless flag 84); before, the first group, then event 39 once flag 41
// is set, unless it already was on the first call.
uint32_t St0b_room_event_39(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case 0:
      if (Sce_flag_test(m, kFlagLakeCrossed) != 0) {
        func_8001DF10(m, Sce_flag_test(m, kFlagSecondGroup) != 0 ? kLakeGroup : kLakeGroup2);
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      } else {
        func_8001DF10(m, kLakeGroup);
        w.set(kapu::kRoomHookStep, Sce_flag_test(m, kFlagEvent39) != 0 ? kapu::kRoomHookDone : 1);
      }
      break;
    case 1:
      if (Sce_flag_test(m, kFlagEvent39) == 0) break;
      func_8001DDE4(m, kEvent39);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_rooms,
    PORT_FN(0x801003E4, st0b::Stage_room_init),
    PORT_FN(0x80100570, St0b_room_event_reset),
    PORT_FN(0x801005EC, St0b_room_events_33_38),
    PORT_FN(0x8010069C, St0b_room_event_35),
    PORT_FN(0x801006F0, St0b_room_event_39))
