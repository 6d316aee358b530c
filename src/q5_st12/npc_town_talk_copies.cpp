// q5_st12's copies of the stage library's townspeople's five talk
// behaviours, under this stage's names for their steps (the facing test
// between the first behaviour's steps is with the set's other rows).
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_talk.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The five talk behaviours' steps by +843.
constexpr state_table kPlainTalk{0x80109324};
// Three words, 12 bytes, fit before kTurnTalk at 0x80109340, one fewer than the 16 bytes from
// kPlainTalk to here. That matches the rows below, where this behaviour has a start, a face and an
// end but no face2.
constexpr state_table kShortTalk{0x80109334};
// The next table starts 24 bytes on, though only three step routines are bound for this behaviour,
// so the rows don't give the table's length.
constexpr state_table kTurnTalk{0x80109340};
constexpr state_table kCameraTalk{0x80109358};
constexpr state_table kPoseTalk{0x8010936C};

// Each name here is the library routine itself, not a wrapper, so editing that routine's body
// changes every row bound to it.
constexpr auto Npc_town_talk_face = Npc_town_talk_listen;
constexpr auto Npc_town_talk_face2 = Npc_town_talk_gesture;
constexpr auto Npc_town_talk_end = Npc_town_talk_turn_back;
// Despite the 2, this is a different body from Npc_town_talk_start, which is bound under its
// library name.
constexpr auto Npc_town_talk_start2 = Npc_town_side_talk_start;
constexpr auto Npc_town_talk_turn_anim = Npc_town_side_talk_wait;
constexpr auto Npc_town_talk_restore = Npc_town_side_talk_end;
constexpr auto Npc_town_talk_cam_start = Npc_town_cam_talk_start;
constexpr auto Npc_town_talk_cam_wait = Npc_town_cam_talk_open;
constexpr auto Npc_town_talk_cam_face = Npc_town_cam_talk_wait;
constexpr auto Npc_town_talk_repeat = Npc_town_cam_talk_reply;
constexpr auto Npc_town_talk_cam_end = Npc_town_cam_talk_end;
constexpr auto Npc_town_talk_pose_start = Npc_town_bow_talk_start;
constexpr auto Npc_town_talk_pose_face = Npc_town_bow_talk_wait;
constexpr auto Npc_town_talk_pose_end = Npc_town_bow_talk_end;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

// One dispatcher body serves five addresses, and only the table passed with each row tells the
// behaviours apart. The start, face and end steps are each bound twice, for the plain and the
// short talk.
PORT_GAME_FILE(npc_town_talk_copies,
    PORT_LIB_FN(0x80103390, Npc_town_talk_dispatch, kPlainTalk),
    PORT_FN(0x801033CC, Npc_town_talk_start),
    PORT_FN(0x801034B8, Npc_town_talk_face),
    PORT_FN(0x8010358C, Npc_town_talk_face2),
    PORT_FN(0x801036B4, Npc_town_talk_end),
    PORT_LIB_FN(0x80103778, Npc_town_talk_dispatch, kShortTalk),
    PORT_FN(0x801037B4, Npc_town_talk_start),
    PORT_FN(0x801038A0, Npc_town_talk_face),
    PORT_FN(0x80103974, Npc_town_talk_end),
    PORT_LIB_FN(0x80103A38, Npc_town_talk_dispatch, kTurnTalk),
    PORT_FN(0x80103A74, Npc_town_talk_start2),
    PORT_FN(0x80103BC8, Npc_town_talk_turn_anim),
    PORT_FN(0x80103C18, Npc_town_talk_restore),
    PORT_LIB_FN(0x80103C7C, Npc_town_talk_dispatch, kCameraTalk),
    PORT_FN(0x80103CB8, Npc_town_talk_cam_start),
    PORT_FN(0x80103E18, Npc_town_talk_cam_wait),
    PORT_FN(0x80103EA0, Npc_town_talk_cam_face),
    PORT_FN(0x80103F58, Npc_town_talk_repeat),
    PORT_FN(0x80103FB0, Npc_town_talk_cam_end),
    PORT_LIB_FN(0x80104084, Npc_town_talk_dispatch, kPoseTalk),
    PORT_FN(0x801040C0, Npc_town_talk_pose_start),
    PORT_FN(0x801041A8, Npc_town_talk_pose_face),
    PORT_FN(0x80104228, Npc_town_talk_pose_end))
