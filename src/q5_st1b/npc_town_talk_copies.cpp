// q5_st1b's copy of the stage library's townspeople's five talk behaviours,
// the release of their work, their animations by kind and the player
// nearness test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_set_talk.h"

namespace q5_st1b {
namespace {

using namespace stage_common;
using namespace stage_common::npc_town_set;

// The talk behaviours' steps by +843: plain, short, in front, under the
// event camera and kind 73's.
constexpr state_table kTalk1{0x8010E698};
constexpr state_table kTalk2{0x8010E6A8};
constexpr state_table kTalk3{0x8010E6B4};
constexpr state_table kTalk4{0x8010E6CC};
constexpr state_table kTalk5{0x8010E6E0};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(npc_town_talk_copies,
    PORT_FN(0x8010289C, Obj_work960_release),
    PORT_LIB_FN(0x80103D6C, Npc_town_talk_dispatch, kTalk1),
    PORT_FN(0x80103DA8, Npc_town_talk_start),
    PORT_FN(0x80103E94, Npc_town_talk_face),
    PORT_FN(0x80103F68, Npc_town_talk_anim_loop),
    PORT_FN(0x80104090, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x80104154, Npc_town_talk_dispatch, kTalk2),
    PORT_FN(0x80104190, Npc_town_talk_start),
    PORT_FN(0x8010427C, Npc_town_talk_face),
    PORT_FN(0x80104350, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x80104414, Npc_town_talk_dispatch, kTalk3),
    PORT_FN(0x80104450, Npc_town_talk_start_front),
    PORT_FN(0x801045A4, Npc_town_talk_end_turn_anim),
    PORT_FN(0x801045F4, Npc_town_talk_anim_restore),
    PORT_LIB_FN(0x80104658, Npc_town_talk_dispatch, kTalk4),
    PORT_FN(0x80104694, Npc_town_talk_camera_start),
    PORT_FN(0x801047F4, Npc_town_talk_camera_request),
    PORT_FN(0x8010487C, Npc_town_talk_camera_face),
    PORT_FN(0x80104934, Npc_town_talk_message_220),
    PORT_FN(0x8010498C, Npc_town_talk_camera_end),
    PORT_LIB_FN(0x80104A60, Npc_town_talk_dispatch, kTalk5),
    PORT_FN(0x80104A9C, Npc_town_talk_start_anim8),
    PORT_FN(0x80104B84, Npc_town_talk_face_anim9),
    PORT_FN(0x80104C04, Npc_town_talk_turn_back_anim),
    PORT_FN(0x80104D0C, Npc_kind_idle_anim),
    PORT_FN(0x80104DAC, Npc_kind_base_anim),
    PORT_FN(0x80104DBC, Npc_kind_walk_anim),
    PORT_FN(0x80104E4C, Npc_player_near))
