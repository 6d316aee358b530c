#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st09 {
namespace {

// Set on every room entry.
constexpr uint32_t kFlagRoomEntered = 22;
// Room 2's patch: 1 while flag 6 is set and flag 44 is not.
constexpr uint32_t kFlagRoom2Open = 6;
constexpr uint32_t kFlagRoom2Closed = 44;
// Rooms 0 and 1 take 27 from progress 7 on, 3 before.
constexpr int32_t kLateProgress = 7;
constexpr uint32_t kPatchEarly = 3;
constexpr uint32_t kPatchLate = 27;
constexpr uint32_t kWeaponsAllowed = 1;

// The room-entry marks: flag 22, and the room routines' step cleared.
void mark_room_entered(module_instance* m) {
  Sce_flag_on(m, kFlagRoomEntered);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
}

// The data byte the room patches before anything is placed.
void patch_room_data(module_instance* m, const st09_start_tables& c, int32_t room) {
  // QUIRK: the progress byte is read signed, so 0x80 and above count as
  // early progress.
  const bool late = load_s8(m, kapu::kRoomSubIndex) >= kLateProgress;
  switch (room) {
    case 2: {
      const bool open = Sce_flag_test(m, kFlagRoom2Open) != 0 && Sce_flag_test(m, kFlagRoom2Closed) == 0;
      store_u8(m, c.room2_patch, open ? 1 : 0);
      break;
    }
    case 1:
      store_u8(m, c.room1_patch, late ? kPatchLate : kPatchEarly);
      break;
    case 0:
      store_u8(m, c.room0_patch, late ? kPatchLate : kPatchEarly);
      break;
    default:
      break;
  }
}

}  // namespace

namespace st09 {

// A room's start-up: the map grid, the room's data patch, special weapons
// allowed, then exits, placed objects, light and fog and the minimap; flag
// 22 and the room routines' step cleared. QUIRK: the room byte indexes
// every table unchecked.
uint32_t Stage_room_init(module_instance* m, const st09_start_tables& c) {
  fn_frame f(m);
  room_map_grid(m);
  const int32_t r = load_s8(m, kapu::kRoomByte);
  patch_room_data(m, c, r);
  store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
  room_objects_setup(m, c.room, load_u32(m, c.minimaps + 4 * uint32_t(r)));
  mark_room_entered(m);
  return 0;
}

}  // namespace st09

// The room-entry marks alone: flag 22 and the room routines' step cleared.
uint32_t St09_room_event_init(module_instance* m) {
  fn_frame f(m);
  mark_room_entered(m);
  return 0;
}

namespace {

// Per room: placement lists, second map words, light indexes into the
// 8-byte light records, 40-byte environment records (no background lists);
// minimap words; the data bytes of rooms 0, 1 and 2.
constexpr st09_start_tables kStart{
    {0, 0x8011D488, 0x8011DAAC, 0x8011DC90, 0x8011DC38, 0x8011DAD0},
    0x8011BBB4,
    0x8011D4B2,
    0x8011D542,
    0x8011D67B};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_start,
    PORT_LIB_FN(0x80100398, st09::Stage_room_init, kStart),
    PORT_FN(0x801005F4, St09_room_event_init))
