// q5_st09's copy of the ruin giant: its set-up, frame, both behaviours,
// release, damage, its own movement sub-states and the sub-states it shares
// with the stage library.
#include "src/stage_common/ruin_giant.h"
#include "src/q5_st09/st09_giant.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes, sub-states, the collapse's debris turns, the two route tables,
// the route's dust distances and the two stomps' distances.
constexpr ruin_giant_tables kGiant{0x8011E154, 0x8011E168, 0x8011E25C, 0x8011E1C8,
                                   0x8011E1F8, 0x8011E254, 0x8011E268, 0x8011E270};
// The giant's collision record.
constexpr st09_giant_tables kGiantSetUp{0x8011E1A4};
// The route, walk and arena rectangles and the charge's dust distances.
constexpr st09_giant_moves kGiantMoves{0x8011E1B4, 0x8011E1C0, 0x8011E22C, 0x8011E24C};
// The entrance's two trigger rectangles and the route each starts.
constexpr st09_giant_entrance kGiantEntrance{0x8011E238, 0x8011E244, 0x8011E1C8, 0x8011E1F8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the second behaviour is also called
// Ruin_giant_arena_act, the exit Ruin_giant_free, the idle
// Ruin_giant_wait_hit, the route walk Ruin_giant_route_run, the turn back
// Ruin_giant_spin, the slams Ruin_giant_stomp and _stomp_arena, the second
// launch Ruin_giant_launch_arena.
PORT_GAME_FILE(ruin_giant_copies,
    PORT_LIB_FN(0x8010FBB8, Ruin_giant_main, kGiant),
    PORT_LIB_FN(0x8010FD88, St09_giant_init, kGiantSetUp),
    PORT_LIB_FN(0x80110018, Ruin_giant_act, kGiant),
    PORT_LIB_FN(0x801101D4, Ruin_giant_act2, kGiant),
    PORT_FN(0x801103D0, Ruin_giant_exit),
    PORT_FN(0x80110410, Ruin_giant_idle),
    PORT_FN(0x8011047C, St09_giant_walk),
    PORT_LIB_FN(0x801106F0, St09_giant_arena_walk, kGiantMoves),
    PORT_LIB_FN(0x801109A4, St09_giant_charge, kGiantMoves),
    PORT_LIB_FN(0x80110CA0, Ruin_giant_route_walk, kGiant),
    PORT_FN(0x801110E8, Ruin_giant_turn_to_player),
    PORT_LIB_FN(0x80111218, Ruin_giant_turn_to_route, kGiant),
    PORT_FN(0x80111450, Ruin_giant_turn_back),
    PORT_FN(0x80111508, St09_giant_knockback),
    PORT_LIB_FN(0x80111650, Ruin_giant_collapse, kGiant),
    PORT_LIB_FN(0x80111B08, Ruin_giant_slam, kGiant),
    PORT_LIB_FN(0x80111DC0, Ruin_giant_slam2, kGiant),
    PORT_FN(0x801120A8, Ruin_giant_launch),
    PORT_FN(0x8011243C, Ruin_giant_launch2),
    PORT_LIB_FN(0x801127A4, Ruin_giant_area_wait, kGiantEntrance),
    PORT_FN(0x80112918, Ruin_giant_damage))
