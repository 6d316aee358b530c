// q5_st16's events: the room routines, the two events with their scenes,
// room changes and script routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_event.h"
#include "src/q5_st16/st16_events.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

constexpr room_event kEvent49{49};
constexpr room_event kEvent50{50};

// Camera paths, scripts and the first of three spawn records.
constexpr st16_scene kSceneA{0x80103738, 0x801038C8, 0x801036FC, true};
constexpr st16_scene kSceneB{0x80103934, 0x80103AD4, 0x801038F8, false};

// Scene set-up, script step routine, the file variant word.
constexpr st16_event kEventA{0x801005E4, 0x80100668, 0x8010E050};
constexpr st16_event kEventB{0x80100BDC, 0x80100C44, 0};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(st16_events_copies,
    PORT_FN(0x80100270, Stage_room_event_clear),
    PORT_LIB_FN(0x801002D4, St16_event49_start, kEvent49),
    PORT_FN(0x80100320, Obj_nop),
    PORT_LIB_FN(0x80100328, St16_event50_start, kEvent50),
    PORT_FN(0x80100374, St16_room_change_a),
    PORT_FN(0x801003D8, St16_script_a1),
    PORT_FN(0x80100424, St16_script_a2),
    PORT_FN(0x80100498, St16_script_a3),
    PORT_FN(0x801004D0, St16_script_a4),
    PORT_FN(0x80100560, St16_script_a5),
    PORT_LIB_FN(0x801005E4, St16_scene_a_setup, kSceneA),
    PORT_LIB_FN(0x801006A8, St16_event_a, kEventA),
    PORT_FN(0x80100970, St16_room_change_b),
    PORT_FN(0x801009D4, St16_script_b1),
    PORT_FN(0x80100A08, St16_script_b2),
    PORT_FN(0x80100A74, Obj_nop),
    PORT_FN(0x80100A7C, St16_script_b3),
    PORT_FN(0x80100B24, St16_script_b4),
    PORT_LIB_FN(0x80100BDC, St16_scene_b_setup, kSceneB),
    PORT_LIB_FN(0x80100C84, St16_event_b, kEventB))
