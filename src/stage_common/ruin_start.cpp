#include "src/stage_common/ruin_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The rooms' scene flags: room 0's opening, room 4's closing.
constexpr uint32_t kFlagOpening = 1540;
constexpr uint32_t kFlagClosing = 1541;
constexpr uint32_t kOnlyPlayer0 = 0x80000000;
constexpr uint32_t kWeaponsAllowed = 1;
constexpr uint8_t kShownAndRunning = 0x03;  // the alive and visible bits

// A trigger record: 4 bytes.
constexpr uint32_t kTriggerBytes = 4;
constexpr field<int16_t> kTriggerFlag{0};
constexpr field<uint8_t> kTriggerEvent{2};
constexpr int32_t kTriggerListEnd = -1;

// Rooms 0 and 4: the player hidden and stopped, the room's scene flagged.
void hide_for_scene(module_instance* m, uint32_t flag) {
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00ModeWord, 0);
  pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) & ~kShownAndRunning));
  Sce_flag_on(m, flag);
}

}  // namespace

// A room's start-up: background and map grid; the room's player set-up
// (room 0: only player 0 present and the opening flagged, 1 to 3: the
// special weapon allowed, room 1 showing the player, room 4: the closing
// flagged); then exits, placed objects, environment and the room's minimap.
uint32_t Stage_room_init(module_instance* m, const st00_start_tables& c) {
  fn_frame f(m);
  room_grid_setup(m, c.room);
  const int32_t r = load_s8(m, kapu::kRoomByte);
  guest_rec pl{m, kapu::kPl00Work};
  switch (r) {
    case 0:
      store_u32(m, kapu::kPlPresenceMask, kOnlyPlayer0);
      hide_for_scene(m, kFlagOpening);
      break;
    case 1:
      store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
      pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) | kShownAndRunning));
      break;
    case 2:
    case 3:
      store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
      break;
    case 4:
      hide_for_scene(m, kFlagClosing);
      break;
    default:
      break;
  }
  room_objects_setup(m, c.room, load_u32(m, c.minimaps + 4 * uint32_t(r)));
  return 0;
}

// Starts the event of the first set flag of the trigger list; one per
// call.
uint32_t Ruin_start_event_trigger(module_instance* m, const st00_start_tables& c) {
  fn_frame f(m);
  // QUIRK: a list without its -1 end runs on into the data after it.
  for (uint32_t rec = c.triggers;; rec += kTriggerBytes) {
    guest_rec t{m, rec};
    const int32_t flag = t.get(kTriggerFlag);
    if (flag == kTriggerListEnd) break;
    if (Sce_flag_test(m, uint32_t(flag)) != 0) {
      func_8001DDE4(m, t.get(kTriggerEvent));
      break;
    }
  }
  return 0;
}

// Ends a 960-byte work: its release, whose result it returns.
uint32_t Obj_work960_release_self(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_80031824(m, work);
}

}  // namespace stage_common
