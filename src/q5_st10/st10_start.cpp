#include "src/q5_st10/prelude.h"
#include "src/q5_st10/st10_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/stage_start.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st10 {
namespace {

// The rooms' tables: background lists, placement lists, exit lists, light
// indexes into the light records, the light records and the environment
// records.
constexpr room_init_tables kRooms{0x8010F394, 0x8010F58C, 0x8010F754,
                                  0x8010F8F4, 0x8010F85C, 0x8010F76C};
// The room-event start's flag-pair numbers and its state records by event.
constexpr room_event_tables kRoomEvents{0x80110094, 0x8011009C};
constexpr uint32_t kNoAreaMap = 0;

// The story pairs: 535 moves on to 536 and 538 to 539 once the stage has
// been loaded 11 times.
constexpr uint32_t kFlagFirstFrom = 535, kFlagFirstTo = 536;
constexpr uint32_t kFlagSecondFrom = 538, kFlagSecondTo = 539;
constexpr uint32_t kStoryLoads = 11;

// Room 0's part that follows the story: a 24-byte block of the room data
// and the map cell under a point.
constexpr uint32_t kHomeRoom = 0;
constexpr uint32_t kStoryBlock = 0x8010F5D4;
constexpr uint32_t kStoryBlockFirst = 0x8010F5EC;   // after flag 536
constexpr uint32_t kStoryBlockSecond = 0x8010F604;  // after flag 539
constexpr uint32_t kStoryBlockBytes = 24;
constexpr uint32_t kStoryCellPoint = 0x8010F90C;
constexpr uint32_t kCellDataFirst = 0x180200, kCellDataSecond = 0x180300;
constexpr uint32_t kWeaponAllowed = 1, kWeaponRefused = 0;

// Event 99's room: the group, the actor that stays once it has been seen.
constexpr uint32_t kEvent99Group = 0x8011004C;
constexpr uint32_t kEvent99Actor = 0x801101B4;
constexpr uint32_t kEvent99 = 99;
constexpr uint32_t kFlagEvent99Seen = 72;
constexpr uint32_t kKeepAcrossRooms = 0x20;

bool story_step(module_instance* m, uint32_t from, uint32_t to) {
  return !Sce_flag_test(m, to) && Sce_flag_test(m, from) &&
         port::load_u16(m, kapu::kStageLoadCount) >= kStoryLoads;
}

void story_block(module_instance* m, uint32_t block, uint32_t cell_data) {
  for (uint32_t i = 0; i < kStoryBlockBytes; i += 4)
    store_u32(m, kStoryBlock + i, load_u32(m, block + i));
  func_8003AC9C(m, func_80048C60(m, kStoryCellPoint), cell_data);
}

}  // namespace

// The stage's room set-up.
uint32_t St10_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  if (story_step(m, kFlagSecondFrom, kFlagSecondTo)) Sce_flag_on(m, kFlagSecondTo);
  if (story_step(m, kFlagFirstFrom, kFlagFirstTo)) Sce_flag_on(m, kFlagFirstTo);
  if (load_s8(m, kapu::kRoomByte) == int32_t(kHomeRoom)) {
    if (Sce_flag_test(m, kFlagSecondTo))
      story_block(m, kStoryBlockSecond, kCellDataSecond);
    else if (Sce_flag_test(m, kFlagFirstTo))
      story_block(m, kStoryBlockFirst, kCellDataFirst);
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponAllowed);
  } else {
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponRefused);
  }
  room_objects_setup(m, kRooms, kNoAreaMap);
  St10_room_event_init(m);
  return 0;
}

// QUIRK: the signed room-event byte indexes the state records unchecked.
uint32_t St10_room_event_init(module_instance* m) {
  fn_frame f(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  func_8001DEE4(m);
  const int32_t e = load_s8(m, kapu::kRoomSubIndex);
  func_8001E4C4(m, kRoomEvents.flag_list, kRoomEvents.modes + 8 * uint32_t(e));
  return 0;
}

// Starts event 99 when its conditions hold.
uint32_t St10_event99_trigger(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kEvent99Group);
  if (Sce_flag_test(m, kFlagEvent99Seen)) {
    // QUIRK: a failed spawn leaves the actor missing until the next visit.
    const uint32_t actor = func_8001EAE8(m, kEvent99Actor);
    if (actor != 0) {
      guest_rec a{m, actor};
      a.set(kapu::kObjRunFlags, a.get(kapu::kObjRunFlags) & ~kKeepAcrossRooms);
    }
  } else {
    // QUIRK: the flag is set even when the game core refuses the event
    // (player's life negative).
    func_8001DDE4(m, kEvent99);
    Sce_flag_on(m, kFlagEvent99Seen);
  }
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_start,
    PORT_FN(0x80100354, St10_room_init),
    PORT_FN(0x801006B0, St10_room_event_init),
    PORT_FN(0x8010079C, St10_event99_trigger))
