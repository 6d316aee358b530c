// q5_st0f's copies of the stage library's town people's talk behaviours
// and their dispatchers.
#include "src/stage_common/town/npc_town_talk.h"

namespace q5_st0f {
namespace {

using namespace stage_common;

// The talk step tables of behaviours 4 to 8.
constexpr state_table kPlainTalk{0x801060A0};
// Twelve bytes separate this table from the next, room for three 32-bit entries, and three steps
// are registered for it: start, wait and end. Behaviour 4 has a gesture step as well.
constexpr state_table kTalk5{0x801060B0};
constexpr state_table kSideTalk{0x801060BC};
// Five entries fit before kBowTalk, in line with the five camera steps of start, open, wait, reply
// and end.
constexpr state_table kCameraTalk{0x801060D4};
constexpr state_table kBowTalk{0x801060E8};

// The stage's names for the library routines it carries.
constexpr auto Npc_town_talk_wait = Npc_town_talk_listen;
// The end step is the library's turn back. It is registered twice, for behaviours 4 and 5, as are
// the start and the wait.
constexpr auto Npc_town_talk_end = Npc_town_talk_turn_back;
// The far start and the two names after it are the library's side talk routines, used with
// kSideTalk alone.
constexpr auto Npc_town_talk_start_far = Npc_town_side_talk_start;
constexpr auto Npc_town_talk_wait_turn = Npc_town_side_talk_wait;
constexpr auto Npc_town_talk_end_anim = Npc_town_side_talk_end;
constexpr auto Npc_town_talk_camera_start = Npc_town_cam_talk_start;
constexpr auto Npc_town_talk_camera_open = Npc_town_cam_talk_open;
constexpr auto Npc_town_talk_camera_wait = Npc_town_cam_talk_wait;
constexpr auto Npc_town_talk_camera_reply = Npc_town_cam_talk_reply;
constexpr auto Npc_town_talk_camera_end = Npc_town_cam_talk_end;
// The pose names stand for the library's bow talk.
constexpr auto Npc_town_talk_pose_start = Npc_town_bow_talk_start;
constexpr auto Npc_town_talk_pose_wait = Npc_town_bow_talk_wait;
constexpr auto Npc_town_talk_pose_end = Npc_town_bow_talk_end;

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

// Npc_town_talk_dispatch heads each of the five groups, and the table bound to it decides which
// steps follow. The step routines take no table. The gap between the gesture at 0x801029F8 and the
// end at 0x80102B20 holds Npc_town_facing_substate, which npc_town_copies registers.
PORT_GAME_FILE(npc_town_talk_copies,
    PORT_LIB_FN(0x801027FC, Npc_town_talk_dispatch, kPlainTalk),
    PORT_FN(0x80102838, Npc_town_talk_start),
    PORT_FN(0x80102924, Npc_town_talk_wait),
    PORT_FN(0x801029F8, Npc_town_talk_gesture),
    PORT_FN(0x80102B20, Npc_town_talk_end),
    PORT_LIB_FN(0x80102BE4, Npc_town_talk_dispatch, kTalk5),
    PORT_FN(0x80102C20, Npc_town_talk_start),
    PORT_FN(0x80102D0C, Npc_town_talk_wait),
    PORT_FN(0x80102DE0, Npc_town_talk_end),
    PORT_LIB_FN(0x80102EA4, Npc_town_talk_dispatch, kSideTalk),
    PORT_FN(0x80102EE0, Npc_town_talk_start_far),
    PORT_FN(0x80103034, Npc_town_talk_wait_turn),
    PORT_FN(0x80103084, Npc_town_talk_end_anim),
    PORT_LIB_FN(0x801030E8, Npc_town_talk_dispatch, kCameraTalk),
    PORT_FN(0x80103124, Npc_town_talk_camera_start),
    PORT_FN(0x80103284, Npc_town_talk_camera_open),
    PORT_FN(0x8010330C, Npc_town_talk_camera_wait),
    PORT_FN(0x801033C4, Npc_town_talk_camera_reply),
    PORT_FN(0x8010341C, Npc_town_talk_camera_end),
    PORT_LIB_FN(0x801034F0, Npc_town_talk_dispatch, kBowTalk),
    PORT_FN(0x8010352C, Npc_town_talk_pose_start),
    PORT_FN(0x80103614, Npc_town_talk_pose_wait),
    PORT_FN(0x80103694, Npc_town_talk_pose_end))
