// q5_st10's copies of the stage library's field stage framework: the empty
// room routines and the one-shot spawners that count the room step up.
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/stage_start.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The spawn group of the first one-shot room routine.
constexpr spawn_group kHutGroup{0x8011005C};

// The other one-shot spawners' groups, in the routines' order.
constexpr spawn_group kRiseGroupA{0x80110084};
constexpr spawn_group kRiseGroupB{0x80110054};
// The room tables' routine that does nothing.
constexpr auto Room_routine_none = Obj_nop;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(field_stage_copies,
    PORT_FN(0x80100838, Room_routine_none),
    PORT_LIB_FN(0x80100840, Map_part_trigger3, kHutGroup),
    PORT_LIB_FN(0x80100894, Map_part_trigger3, kRiseGroupA),
    PORT_LIB_FN(0x801008E8, Map_part_trigger3, kRiseGroupB),
    PORT_FN(0x8010093C, Room_routine_none))
