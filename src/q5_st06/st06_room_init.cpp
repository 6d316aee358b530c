// The city hall square's room start-up: the room's background, map grid,
// exits, placed objects and lighting, the special weapon (kept only in room
// 2 of the ordinary variant), then the room's gate flags and the room
// routine's step.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/stage_start.h"

namespace q5_st06 {

using port::fn_frame;
using port::guest_rec;

uint32_t St06_room_event_init(module_instance* m);

namespace {

// Per room: background model lists, placement lists, exit lists, light
// indexes into the 8-byte light records, 40-byte environment records.
constexpr stage_common::room_init_tables kRooms{0x80121EE4, 0x801220A0, 0x80122208,
                                                0x801224F0, 0x80122310, 0x80122220};

// The room and variant in which the special weapon stays in use.
constexpr int32_t kWeaponRoom = 2;
constexpr int32_t kOrdinaryVariant = 0;
constexpr uint32_t kMinimapNone = 0;

// The gate list (up to eight gate numbers, ended by 0) and the 8-byte gate
// state records by variant; in the ordinary variant the records of flags 1
// and 2 follow.
constexpr uint32_t kGateList = 0x801226A4;
constexpr uint32_t kGateStates = 0x801226AC;
constexpr uint32_t kGateStateBytes = 8;
constexpr uint32_t kGateStatesVariant13 = 0x80122714;
constexpr uint32_t kGateStatesVariant12 = 0x8012270C;
constexpr uint32_t kFlag1 = 1;  // in variant 0 the gates take variant 13's states
constexpr uint32_t kFlag2 = 2;  // without flag 1, variant 0's gates take variant 12's states

int32_t variant(module_instance* m) { return port::load_s8(m, kapu::kRoomSubIndex); }

}  // namespace

// Sets up the room just entered (room byte, variant byte, both signed).
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  stage_common::room_grid_setup(m, kRooms);
  const bool keep = port::load_s8(m, kapu::kRoomByte) == kWeaponRoom && variant(m) == kOrdinaryVariant;
  port::store_u8(m, kapu::kPl0WeaponPermission, keep ? 1 : 0);
  stage_common::room_objects_setup(m, kRooms, kMinimapNone);
  St06_room_event_init(m);
  return 0;
}

// Ends the event spawn groups, sets the gate flags of the variant (and in
// the ordinary variant those of scenario flag 1, else flag 2) and clears
// the room routine's step.
uint32_t St06_room_event_init(module_instance* m) {
  fn_frame f(m);
  func_8001DEE4(m);
  const int32_t v = variant(m);
  // QUIRK: the signed variant indexes the state records unchecked.
  func_8001E4C4(m, kGateList, kGateStates + kGateStateBytes * uint32_t(v));
  if (v == kOrdinaryVariant) {
    if (Sce_flag_test(m, kFlag1)) func_8001E4C4(m, kGateList, kGateStatesVariant13);
    else if (Sce_flag_test(m, kFlag2)) func_8001E4C4(m, kGateList, kGateStatesVariant12);
  }
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_room_init,
    PORT_FN(0x8010051C, Stage_room_init),
    PORT_FN(0x801006B8, St06_room_event_init))
