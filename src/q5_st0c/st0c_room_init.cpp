// The northern forest's room start-up: the room's background and map
// grid, the data byte the room variant rewrites and the special weapon,
// then exits, placed objects and lighting, and the room's flags.
#include <cstdint>

#include "src/q5_st0c/st0c_room_events.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0c/imports.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0c {

namespace {

// Per room: background model lists, placement lists, exit lists, light
// indexes into the 8-byte light records, 40-byte environment records.
constexpr stage_common::room_init_tables kRooms{0x8010C3A4, 0x8010C468, 0x8010C4D8,
                                                0x8010C788, 0x8010C588, 0x8010C4E8};

// The stage-data byte a variant rewrites: 3 for the variants below 7 (and
// the negative ones), 27 from 7 on; the ordinary variant keeps it.
constexpr uint32_t kVariantByte = 0x8010C47E;
constexpr uint8_t kNearVariantValue = 3, kFarVariantValue = 27;
constexpr int32_t kFarVariant = 7;
// In the ordinary variant the special weapon is allowed once flag 26 is set.
constexpr uint32_t kWeaponFlag = 26;
constexpr uint32_t kMinimapNone = 0;

}  // namespace

// Sets up the room just entered (room byte, variant byte, both signed).
uint32_t Stage_room_init(module_instance* m) {
  port::fn_frame f(m);
  stage_common::room_grid_setup(m, kRooms);
  // QUIRK: the variant byte is signed, so 0x80-0xFF count as below 7.
  const int32_t v = port::load_s8(m, kapu::kRoomSubIndex);
  if (v != 0) {
    port::store_u8(m, kVariantByte, v < kFarVariant ? kNearVariantValue : kFarVariantValue);
    port::store_u8(m, kapu::kPl0WeaponPermission, 1);
  } else {
    port::store_u8(m, kapu::kPl0WeaponPermission, Sce_flag_test(m, kWeaponFlag) != 0 ? 1 : 0);
  }
  stage_common::room_objects_setup(m, kRooms, kMinimapNone);
  stage_common::Stage_room_event_init2(m, kRoomEvents);
  return 0;
}

}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(st0c_room_init,
    PORT_FN(0x80100C18, Stage_room_init))
