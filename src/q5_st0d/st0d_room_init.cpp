// The harbour's room start-up: the room's background and map grid, the
// special weapon put away, exits, placed objects and lighting, the room
// routines' steps, then the room's flags.
#include <cstdint>

#include "src/q5_st0d/st0d_room_events.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0d/imports.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0d {

namespace {

// Per room: background model lists, placement lists, exit lists, light
// indexes into the 8-byte light records, 40-byte environment records.
constexpr stage_common::room_init_tables kRooms{0x8010BFA4, 0x8010C0D4, 0x8010C1DC,
                                                0x8010C2F4, 0x8010C2E4, 0x8010C1F4};

}  // namespace

// Sets up the room just entered (room byte signed).
uint32_t Stage_room_init(module_instance* m) {
  port::fn_frame f(m);
  stage_common::room_setup(m, kRooms, stage_common::room_weapons::cleared);
  port::guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  stage_common::Stage_room_event_init2(m, kRoomEvents);
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_room_init,
    PORT_FN(0x801001EC, Stage_room_init))
