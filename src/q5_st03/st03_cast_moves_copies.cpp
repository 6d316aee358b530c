// q5_st03's cast behaviours: the routines the four kinds' behaviour tables
// name, with the other kinds' copies of the standing and gesturing steps
// (type 2's are the talking actors' own).
#include "src/stage_common/field/actor_pieces.h"
#include "src/q5_st03/st03_cast_moves.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using namespace stage_common::st03;

// The walks to link +12: type 2's and type 3's speed and footstep sound.
constexpr cast_walk kWalk44{44, 266};
constexpr cast_walk kWalk48{48, 269};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_cast_moves_copies,
    PORT_FN(0x8010A8F4, Obj_substate_enter),
    PORT_FN(0x8010A914, Obj_wait_step_state),
    PORT_FN(0x8010A9A8, St03_cast_cue_pose),
    PORT_FN(0x8010AA28, St03_cast_cue_turn),
    PORT_FN(0x8010AB8C, St03_cast_cue_run),
    PORT_FN(0x8010ACFC, St03_cast_talk_idle),
    PORT_LIB_FN(0x8010C974, St03_cast_walk_to_link, kWalk44),
    PORT_FN(0x8010D3E4, Obj_substate_enter),
    PORT_FN(0x8010D404, St03_cast_face_link),
    PORT_FN(0x8010D4C0, St03_cast_face_player),
    PORT_LIB_FN(0x8010D5EC, St03_cast_walk_to_link, kWalk48),
    PORT_FN(0x8010D730, Obj_wait_step_state),
    PORT_FN(0x8010D7C4, St03_cast_talk),
    PORT_FN(0x8010DC54, Obj_substate_enter),
    PORT_FN(0x8010DC74, St03_cast_walk_to_spot),
    PORT_FN(0x8010DE18, St03_cast_face_walk_link),
    PORT_FN(0x8010E014, Obj_wait_step_state))
