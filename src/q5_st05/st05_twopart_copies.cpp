// q5_st05's two-part scene: its event routine, set-ups, end, tint and room
// change request, and its scripts' steps.
#include "src/q5_st05/st05_twopart.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

// Pairs the scene's 24 routines with fixed addresses, listed in ascending order, so the room
// change request and the tint come last although the header declares them first. The names are the
// header's declarations in q5_st05, reached through the using directive above, so a rename has to
// be made in both places. The walk scene's play state calls a step by an address loaded from a
// script record; a routine reached that way is found by its number, not its name.
PORT_GAME_FILE(st05_twopart_copies,
    PORT_FN(0x801017C4, St05_twopart_scene_run),
    PORT_FN(0x801019DC, St05_twopart_scene_setup1),
    PORT_FN(0x80101A70, St05_twopart_scene_setup2),
    PORT_FN(0x80101C24, St05_twopart_scene_end),
    PORT_FN(0x80101ED0, St05_twopart_step_reload),
    PORT_FN(0x80101F1C, St05_twopart_step_tint_watch),
    PORT_FN(0x80101FC0, St05_twopart_step_to_room3),
    PORT_FN(0x80102008, St05_twopart_step_to_room1_tint),
    PORT_FN(0x801020B4, St05_twopart_step_to_room3_group),
    PORT_FN(0x80102130, St05_twopart_step_cast2_step2),
    PORT_FN(0x80102150, St05_twopart_step_cast2_step3),
    PORT_FN(0x8010216C, St05_twopart_step_cast2_step4),
    PORT_FN(0x80102188, St05_twopart_step_to_room1),
    PORT_FN(0x801021D4, St05_twopart_step_cast0_sub4),
    PORT_FN(0x801021F4, St05_twopart_step_tint_rise),
    PORT_FN(0x80102374, St05_twopart_step_tint_off),
    PORT_FN(0x801023AC, St05_twopart_step_launch),
    PORT_FN(0x8010249C, St05_twopart_step_hide_player),
    PORT_FN(0x801024FC, St05_twopart_step_cast2_place),
    PORT_FN(0x80102588, St05_player_lip_sync),
    PORT_FN(0x80102854, St05_twopart_step_cast2_release),
    PORT_FN(0x801028B8, St05_player_face_reset),
    PORT_FN(0x801028D0, St05_room_change_req),
    PORT_FN(0x80102944, St05_scene_tint_draw))
