// q5_st09's copy of the ruin giant: its frame, both behaviours, release,
// damage and the behaviours it shares with the stage library (its set-up
// and its own movement behaviours carry their rows where they are written).
#include "src/stage_common/ruin_giant.h"
#include "src/q5_st09/st09_giant.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes, behaviours, the collapse's debris turns, the two route tables,
// the route's dust distances and the two stomps' distances.
constexpr ruin_giant_tables kGiant{0x8011E154, 0x8011E168, 0x8011E25C, 0x8011E1C8,
                                   0x8011E1F8, 0x8011E254, 0x8011E268, 0x8011E270};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the mode-4 act is also called
// Ruin_giant_arena_act, the exit Ruin_giant_free, the idle
// Ruin_giant_wait_hit, the route walk Ruin_giant_route_run, the turn back
// Ruin_giant_spin, the slams Ruin_giant_stomp and _stomp_arena, the second
// launch Ruin_giant_launch_arena.
PORT_GAME_FILE(ruin_giant_copies,
    PORT_LIB_FN(0x8010FBB8, Ruin_giant_main, kGiant),
    PORT_LIB_FN(0x80110018, Ruin_giant_act, kGiant),
    PORT_LIB_FN(0x801101D4, Ruin_giant_act2, kGiant),
    PORT_FN(0x801103D0, Ruin_giant_exit),
    PORT_FN(0x80110410, Ruin_giant_idle),
    PORT_LIB_FN(0x80110CA0, Ruin_giant_route_walk, kGiant),
    PORT_FN(0x801110E8, Ruin_giant_turn_to_player),
    PORT_LIB_FN(0x80111218, Ruin_giant_turn_to_route, kGiant),
    PORT_FN(0x80111450, Ruin_giant_turn_back),
    PORT_LIB_FN(0x80111650, Ruin_giant_collapse, kGiant),
    PORT_LIB_FN(0x80111B08, Ruin_giant_slam, kGiant),
    PORT_LIB_FN(0x80111DC0, Ruin_giant_slam2, kGiant),
    PORT_FN(0x801120A8, Ruin_giant_launch),
    PORT_FN(0x8011243C, Ruin_giant_launch2),
    PORT_FN(0x80112918, Ruin_giant_damage))
