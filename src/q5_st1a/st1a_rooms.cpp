#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

// The per-room tables: backgrounds, placements, exits, light numbers, light
// records, environment records; the minimap numbers.
constexpr room_init_tables kRooms{0x8012DAFC, 0x8012E0E0, 0x8012E4CC,
                                  0x8012E810, 0x8012E7B8, 0x8012E510};
constexpr uint32_t kMinimaps = 0x8012CF28;

// Rooms 2, 11 and 15 lock the special weapon while a numbered event runs.
constexpr int32_t kLastLockRoom = 15;
constexpr uint32_t kLockRooms = 0x8804;
constexpr uint32_t kWeaponsLocked = 255;
constexpr uint32_t kWeaponsAllowed = 1;
constexpr uint16_t kNoWeaponNextOne = 0x0100;  // in-use weapon 0, the byte after it 1

constexpr uint32_t kStage1A = 0x1A;

// Scenario flags and events of the room routines.
constexpr uint32_t kFlagEvent0Loop = 1968;
constexpr uint32_t kEvent0 = 0;
constexpr uint32_t kFlagCounter = 86;
constexpr uint32_t kCounterSelector = 8;
constexpr uint32_t kFlagCellSwapped = 53;
constexpr uint32_t kFlagCellTrigger = 1540;
constexpr uint32_t kEventCell = 67;
constexpr uint32_t kCellSwapData = 0x31500;
constexpr int16_t kCellPointZ = 512;
constexpr uint32_t kFlagGroup = 87;
constexpr uint32_t kEventGroup = 68;
constexpr uint32_t kGroupSpawns = 0x8012E944;
constexpr uint32_t kFlagSentinel = 88;
constexpr uint32_t kFlagArenaBoss = 108;
constexpr uint32_t kEventSentinel = 69;
constexpr uint32_t kEventGate = 70;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kFadeOutType = 14;

enum room_step : uint32_t { kEntered = 0, kWaiting = 1, kWaitingArena = 2 };

int32_t room_byte(module_instance* m) { return load_s8(m, kapu::kRoomByte); }

bool weapon_locked(module_instance* m) {
  const int32_t room = room_byte(m);
  if (room < 0 || room > kLastLockRoom || ((kLockRooms >> room) & 1) == 0) return false;
  return port::load_u8(m, kapu::kEventActive) != 0 && port::load_u8(m, kapu::kEventNumber) != 0;
}

// With flag 1968 set the room's own routine gives way to event 0.
// QUIRK: it starts event 0 again on every frame it runs.
bool event0_started(module_instance* m) {
  if (Sce_flag_test(m, kFlagEvent0Loop) == 0) return false;
  func_8001DDE4(m, kEvent0);
  return true;
}

}  // namespace

// A room's set-up: background models and map grid, the weapon lock of
// rooms 2, 11 and 15 during a numbered event, exits, placed objects, light
// and environment, the room's minimap; the room routine starts at step 0.
uint32_t St1a_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  if (weapon_locked(m)) {
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponsLocked);
    port::store_u16(m, kapu::kPl0WeaponInUse, kNoWeaponNextOne);
    Pl00_shot_enable_off(m, kapu::kPl00Work);
    Pl00_shot_enable_on(m, kapu::kPl00Work);
  } else {
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
  }
  room_objects_setup(m, kRooms, load_u32(m, kMinimaps + 4 * uint32_t(room_byte(m))));
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// The room routine starts again at step 0.
uint32_t Stage_room_work_clear(module_instance* m) {
  fn_frame f(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Starts event 0 when its flag is set.
uint32_t Stage_room_event0_test(module_instance* m, uint32_t) {
  fn_frame f(m);
  event0_started(m);
  return 0;
}

// Entered in stage phase 8 it waits for flag 86 and counts the visit.
uint32_t St1a_room_counter_wait(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (event0_started(m)) return 0;
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kEntered:
      w.set(kapu::kRoomHookStep,
            load_s8(m, kapu::kRoomSubIndex) == int32_t(kCounterSelector) ? kWaiting
                                                                          : kapu::kRoomHookDone);
      break;
    case kWaiting:
      if (Sce_flag_test(m, kFlagCounter) == 0) break;
      func_8001D974(m);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
  }
  return 0;
}

// Flag 1540 sets flag 53 and starts event 67; a room entered with flag 53
// already set gets its changed map cell back at once.
uint32_t St1a_room_cell_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m, 8);
  if (event0_started(m)) return 0;
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kEntered: {
      if (Sce_flag_test(m, kFlagCellSwapped) == 0) {
        w.set(kapu::kRoomHookStep, kWaiting);
        break;
      }
      const uint32_t point = f.local(0);
      port::store_u16(m, point, 0);
      port::store_u16(m, point + 2, 0);
      port::store_u16(m, point + 4, uint16_t(kCellPointZ));
      func_8003AC9C(m, func_80048C60(m, point), kCellSwapData);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    }
    case kWaiting:
      if (Sce_flag_test(m, kFlagCellTrigger) == 0) break;
      Sce_flag_on(m, kFlagCellSwapped);
      func_8001DDE4(m, kEventCell);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
  }
  return 0;
}

// Until flag 87 the room spawns its group on entry and starts event 68 once
// the flag is set.
uint32_t St1a_room_group_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (event0_started(m)) return 0;
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kEntered:
      if (Sce_flag_test(m, kFlagGroup) != 0) {
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
        break;
      }
      func_8001DF10(m, kGroupSpawns);
      w.set(kapu::kRoomHookStep, kWaiting);
      break;
    case kWaiting:
      if (Sce_flag_test(m, kFlagGroup) == 0) break;
      func_8001DDE4(m, kEventGroup);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
  }
  return 0;
}

// The arena room: event 69 once flag 88 is set; on a later visit, once
// flag 108 is set, music and screen fade out and event 70 starts.
uint32_t St1a_room_flag88_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kEntered:
      if (Sce_flag_test(m, kFlagSentinel) == 0)
        w.set(kapu::kRoomHookStep, kWaiting);
      else if (Sce_flag_test(m, kFlagArenaBoss) == 0)
        w.set(kapu::kRoomHookStep, kWaitingArena);
      else
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    case kWaiting:
      if (Sce_flag_test(m, kFlagSentinel) == 0) break;
      func_8001DDE4(m, kEventSentinel);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    case kWaitingArena:
      if (Sce_flag_test(m, kFlagArenaBoss) == 0) break;
      func_8001D854(m, kMusicFadeSpeed);
      func_80017C30(m, kFadeOutType);
      func_8001DDE4(m, kEventGate);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
  }
  return 0;
}

// A change to room `room` of this stage at the next frame of play, also
// during an event, at the origin and without fades.
uint32_t Stage_change_to_1A(module_instance* m, uint32_t room) {
  fn_frame f(m);
  stage_change_request(m, kapu::kScrRequestRoomChange, kStage1A, room);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_rooms,
    PORT_FN(0x80100768, St1a_room_init),
    PORT_FN(0x8010097C, Stage_room_work_clear),
    PORT_FN(0x801009E0, St1a_room_counter_wait),
    PORT_FN(0x80100A80, St1a_room_cell_watch),
    PORT_FN(0x80100B70, St1a_room_group_watch),
    PORT_FN(0x80100C24, Stage_room_event0_test),
    PORT_FN(0x80100C5C, Stage_room_event0_test),
    PORT_FN(0x80100CD4, St1a_room_flag88_watch),
    PORT_FN(0x80102590, Stage_change_to_1A))
