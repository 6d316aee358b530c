// q5_st13's ruin climber: its frame routine, set-up and act, the twelve
// behaviours, the choice and the damage, and its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_climber.h"

namespace q5_st13 {
namespace {

// Modes, behaviours, the body's collision record, the leash area and the
// home area, the choice weights, and the return's target point.
constexpr stage_common::ruin_climber_tables kClimber{0x801185D0, 0x801185DC, 0x8011860C, 0x80118618,
                                                     0x80118620, 0x80118628, 0x80118D2C};

// These names go into the row list unqualified, while the bodies stay in stage_common. Where the
// two names differ, the right-hand one is the one to look up in the library.
constexpr auto Ruin_climber_main = stage_common::Ruin_climber_main;
constexpr auto Ruin_climber_init = stage_common::Ruin_climber_init;
constexpr auto Ruin_climber_act = stage_common::Ruin_climber_act;
// The release is shared by work size, not by enemy: the warden's row in
// enemy_conventions_copies.cpp uses the same body at 0x80101D1C.
constexpr auto Obj_free1444 = stage_common::Obj_work1444_release;
constexpr auto Ruin_climber_floor_idle = stage_common::Ruin_climber_floor_idle;
// The stage's names say floor or ceiling where the library's often do not: this idle is
// Ruin_climber_swivel, the ceiling walk is Ruin_climber_crawl and the ceiling chase is plain
// Ruin_climber_chase.
constexpr auto Ruin_climber_ceiling_idle = stage_common::Ruin_climber_swivel;
constexpr auto Ruin_climber_ceiling_walk = stage_common::Ruin_climber_crawl;
constexpr auto Ruin_climber_ceiling_chase = stage_common::Ruin_climber_chase;
constexpr auto Ruin_climber_drop = stage_common::Ruin_climber_drop;
constexpr auto Ruin_climber_leap_up = stage_common::Ruin_climber_leap_up;
constexpr auto Ruin_climber_floor_knock = stage_common::Ruin_climber_knock_floor;
constexpr auto Ruin_climber_ceiling_knock = stage_common::Ruin_climber_knock_ceiling;
// Belongs with the two knocks above it: the library body is Ruin_climber_knock_hop, separate from
// the ordinary Ruin_climber_hop below.
constexpr auto Ruin_climber_toss = stage_common::Ruin_climber_knock_hop;
constexpr auto Ruin_climber_turn = stage_common::Ruin_climber_turn;
constexpr auto Ruin_climber_hop = stage_common::Ruin_climber_hop;
constexpr auto Ruin_climber_return = stage_common::Ruin_climber_return;
constexpr auto Ruin_climber_choose = stage_common::Ruin_climber_choose;
constexpr auto Ruin_climber_damage = stage_common::Ruin_climber_damage;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// The behaviour table runs from 0x801185DC to 0x8011860C, 48 bytes or twelve addresses, matching
// the twelve rows from Ruin_climber_floor_idle to Ruin_climber_return. Of those twelve only the
// return takes kClimber, which holds its target point; the other users of the record are main,
// init, act and choose.
PORT_GAME_FILE(ruin_climber_copies,
    PORT_LIB_FN(0x80111814, Ruin_climber_main, kClimber),
    PORT_LIB_FN(0x801119CC, Ruin_climber_init, kClimber),
    PORT_LIB_FN(0x80111B50, Ruin_climber_act, kClimber),
    PORT_FN(0x80111E70, Obj_free1444),
    PORT_FN(0x80111E90, Ruin_climber_floor_idle),
    PORT_FN(0x80111F88, Ruin_climber_ceiling_idle),
    PORT_FN(0x80112180, Ruin_climber_ceiling_walk),
    PORT_FN(0x80112348, Ruin_climber_ceiling_chase),
    PORT_FN(0x80112638, Ruin_climber_drop),
    PORT_FN(0x80112850, Ruin_climber_leap_up),
    PORT_FN(0x80112A54, Ruin_climber_floor_knock),
    PORT_FN(0x80112B64, Ruin_climber_ceiling_knock),
    PORT_FN(0x80112D7C, Ruin_climber_toss),
    PORT_FN(0x80112F78, Ruin_climber_turn),
    PORT_FN(0x8011305C, Ruin_climber_hop),
    PORT_LIB_FN(0x801131F8, Ruin_climber_return, kClimber),
    PORT_LIB_FN(0x8011341C, Ruin_climber_choose, kClimber),
    PORT_FN(0x801134E4, Ruin_climber_damage))
