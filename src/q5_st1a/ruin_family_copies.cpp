// q5_st1a's copies of the ruin stages' machinery below the doors: the
// warden's stream of bolts (the shot's frame), the turning tiles' mode
// routines and the map parts' spawner.
#include "src/stage_common/map_part.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/warden_stream.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The warden shot's states by +8: start, emit, wait.
constexpr state_table kWardenShotStates{0x80133084};
// The room list, the per-orientation offsets, the mode table and the site
// records (the class routine's row is map_part_copies.cpp).
constexpr map_part_tables kMapParts{0x80133458, 0x80133598, 0x801335A8, 0x809E0E1C};

// This stage's names of the family's routines.
constexpr auto Ruin_warden_shot_init = Ruin_warden_stream_init;
constexpr auto Ruin_warden_shot_emit = Ruin_warden_stream_emit;
constexpr auto Ruin_warden_shot_wait = Ruin_warden_stream_end;
constexpr auto Rot_tile_turn_out = Rot_tile_narrow;
constexpr auto Rot_tile_wait_leave = Rot_tile_return_wait;
constexpr auto Rot_tile_turn_back = Rot_tile_widen;
constexpr auto Rot_tile_restore = Rot_tile_cell_restore;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_family_copies,
    PORT_LIB_FN(0x8011FA80, Obj_state_dispatch, kWardenShotStates),
    PORT_FN(0x8011FABC, Ruin_warden_shot_init),
    PORT_FN(0x8011FB90, Ruin_warden_shot_emit),
    PORT_FN(0x8011FC74, Ruin_warden_shot_wait),
    PORT_FN(0x80125B34, Rot_tile_show),
    PORT_FN(0x80125B50, Rot_tile_wait_step),
    PORT_FN(0x80125BC4, Rot_tile_turn_out),
    PORT_FN(0x80125C88, Rot_tile_wait_leave),
    PORT_FN(0x80125DB4, Rot_tile_turn_back),
    PORT_FN(0x80125E54, Rot_tile_restore),
    PORT_LIB_FN(0x80125E80, Map_part_obj_spawn, kMapParts))
