// q5_st03's copies of the walking figures' shared routines: the roaming
// walker's move, turn, talk-facing, tip-over and rise-away, and the walker
// step and talk-start routines.
#include "src/q5_st03/st03_asker.h"
#include "src/stage_common/walkers.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// Talk points (three words each) of the roaming walker, the walkers'
// facing talk start (st03_asker.h) and their plain one.
constexpr talk_point kRoamerTalkPoint{0x8011CAA8};
using st03::kFacingTalkPoint;
constexpr talk_point kWalkerTalkPoint{0x8011CAF8};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(walker_copies,
    PORT_FN(0x8010C0B4, Npc_turn_step_set),
    PORT_LIB_FN(0x8010C24C, Npc_talk_face_start, kRoamerTalkPoint),
    PORT_FN(0x8010C3F0, Npc_move_or_vanish),
    PORT_FN(0x8010C460, Roamer_tip_over),
    PORT_FN(0x8010C5F4, Roamer_rise_away),
    PORT_LIB_FN(0x8010E3A8, Npc_talk_face_start2, kFacingTalkPoint),
    PORT_FN(0x8010F238, Ambler_resume),
    PORT_FN(0x8010F6B8, Walker_turn_step_set),
    PORT_LIB_FN(0x8010F734, Npc_talk_start, kWalkerTalkPoint),
    PORT_FN(0x8010F7EC, Obj_gravity_land))
