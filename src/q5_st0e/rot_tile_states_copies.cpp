// q5_st0e's copies of the turning tiles' states and the map parts'
// spawner.
#include "src/stage_common/map_part.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The room list, the per-orientation offsets, the mode table and the
// site records.
constexpr map_part_tables kMapParts{0x801109D4, 0x80110B14, 0x80110B24, 0x80860734};

// The stage's names for the library routines it carries.
constexpr auto Rot_tile_step_on = Rot_tile_wait_step;
constexpr auto Rot_tile_vanish = Rot_tile_narrow;
constexpr auto Rot_tile_appear_start = Rot_tile_return_wait;
constexpr auto Rot_tile_appear = Rot_tile_widen;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(rot_tile_states_copies,
    PORT_FN(0x8010D0FC, Rot_tile_show),
    PORT_FN(0x8010D118, Rot_tile_step_on),
    PORT_FN(0x8010D18C, Rot_tile_vanish),
    PORT_FN(0x8010D250, Rot_tile_appear_start),
    PORT_FN(0x8010D37C, Rot_tile_appear),
    PORT_FN(0x8010D41C, Rot_tile_cell_restore),
    PORT_LIB_FN(0x8010D448, Map_part_obj_spawn, kMapParts))
