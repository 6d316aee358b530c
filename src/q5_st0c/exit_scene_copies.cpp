// q5_st0c's copy of the exit scene (to stage 0E room 00): the room switch,
// the player's scene routines and its state runner, the script's cuts, the
// step call and the event routine; the stage's own area set-up is
// triggers.cpp's.
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/exit_scene.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/room_progress.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The player's scene routines, the props' kind routines, and the area
// set-up that points the event at the scene's script and camera path.
constexpr uint32_t kAreaObjectsSetup = 0x8010189C;
constexpr exit_scene_tables kExitScene{0x8010CE3C, 0x8010D83C, kAreaObjectsSetup};
constexpr action_table kPlayerRoutines{0x8010CE3C};

// The forest's names of the library routines.
constexpr auto Scene_flag511_on = Sce_flag_on_511;
constexpr auto Room_change_req = Room_switch_request;
constexpr auto Pl_scripted_pose0 = Exit_player_stand;
constexpr auto Pl_scripted_walk_back = Exit_player_walk_in;
constexpr auto Pl_scripted_walk_on = Exit_player_walk_out;
constexpr auto Pl_scripted_pose128 = Exit_player_pose;
constexpr auto Exit_cut_place = Exit_cut_place_player;
constexpr auto Exit_cut_fx = Exit_cut_cast_show;
constexpr auto Exit_cut_hide = Exit_cut_player_blink;
constexpr auto Exit_cut_cast = Exit_cut_casts_start;
constexpr auto Exit_scene_loader = Exit_scene_run;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(exit_scene_copies,
    PORT_FN(0x80101330, Scene_flag511_on),
    PORT_FN(0x80101350, Room_change_req),
    PORT_FN(0x80101398, Pl_scripted_pose0),
    PORT_FN(0x801013C0, Pl_scripted_walk_back),
    PORT_FN(0x8010143C, Pl_scripted_walk_on),
    PORT_FN(0x8010148C, Pl_scripted_pose128),
    PORT_LIB_FN(0x801014BC, Obj_state_pos_sync, kPlayerRoutines),
    PORT_FN(0x8010151C, Exit_cut_place),
    PORT_FN(0x801015E0, Exit_cut_fx),
    PORT_FN(0x801016DC, Exit_cut_hide),
    PORT_FN(0x801017A0, Exit_cut_cast),
    PORT_LIB_FN(0x801019A8, Exit_scene_loader, kExitScene))
