// q5_st00's copy of the ruin giant.
#include "src/stage_common/ruin_giant.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Modes, behaviours, the collapse's debris turns, the two route tables,
// the stomp distances and the two slams' strike distances.
constexpr ruin_giant_tables kGiant{0x8011C054, 0x8011C068, 0x8011C15C, 0x8011C0C8,
                                   0x8011C0F8, 0x8011C154, 0x8011C168, 0x8011C170};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_giant_copies,
    PORT_LIB_FN(0x801076E8, Ruin_giant_main, kGiant),
    PORT_LIB_FN(0x80107B48, Ruin_giant_act, kGiant),
    PORT_LIB_FN(0x80107D04, Ruin_giant_act2, kGiant),
    PORT_FN(0x80107F00, Ruin_giant_exit),
    PORT_FN(0x80107F40, Ruin_giant_idle),
    PORT_LIB_FN(0x801087D0, Ruin_giant_route_walk, kGiant),
    PORT_FN(0x80108C18, Ruin_giant_turn_to_player),
    PORT_LIB_FN(0x80108D48, Ruin_giant_turn_to_route, kGiant),
    PORT_FN(0x80108F80, Ruin_giant_turn_back),
    PORT_LIB_FN(0x80109180, Ruin_giant_collapse, kGiant),
    PORT_LIB_FN(0x80109638, Ruin_giant_slam, kGiant),
    PORT_LIB_FN(0x801098F0, Ruin_giant_slam2, kGiant),
    PORT_FN(0x80109BD8, Ruin_giant_launch),
    PORT_FN(0x80109F6C, Ruin_giant_launch2),
    PORT_FN(0x8010A448, Ruin_giant_damage))
