// q5_st1c's copy of the stage library's townspeople's five talk behaviours,
// the release of their work, their animations by kind and the player
// nearness test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_set_talk.h"

namespace q5_st1c {
namespace {

using namespace stage_common;
using namespace stage_common::npc_town_set;

// The talk behaviours' steps by +843: plain, short, in front, under the
// event camera and kind 73's.
constexpr state_table kTalk1{0x8010440C};
constexpr state_table kTalk2{0x8010441C};
constexpr state_table kTalk3{0x80104428};
constexpr state_table kTalk4{0x80104440};
constexpr state_table kTalk5{0x80104454};

}  // namespace
}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(npc_town_talk_copies,
    PORT_FN(0x801007A0, Obj_work960_release),
    PORT_LIB_FN(0x80101C70, Npc_town_talk_dispatch, kTalk1),
    PORT_FN(0x80101CAC, Npc_town_talk_start),
    PORT_FN(0x80101D98, Npc_town_talk_face),
    PORT_FN(0x80101E6C, Npc_town_talk_anim_loop),
    PORT_FN(0x80101F94, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x80102058, Npc_town_talk_dispatch, kTalk2),
    PORT_FN(0x80102094, Npc_town_talk_start),
    PORT_FN(0x80102180, Npc_town_talk_face),
    PORT_FN(0x80102254, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x80102318, Npc_town_talk_dispatch, kTalk3),
    PORT_FN(0x80102354, Npc_town_talk_start_front),
    PORT_FN(0x801024A8, Npc_town_talk_end_turn_anim),
    PORT_FN(0x801024F8, Npc_town_talk_anim_restore),
    PORT_LIB_FN(0x8010255C, Npc_town_talk_dispatch, kTalk4),
    PORT_FN(0x80102598, Npc_town_talk_camera_start),
    PORT_FN(0x801026F8, Npc_town_talk_camera_request),
    PORT_FN(0x80102780, Npc_town_talk_camera_face),
    PORT_FN(0x80102838, Npc_town_talk_message_220),
    PORT_FN(0x80102890, Npc_town_talk_camera_end),
    PORT_LIB_FN(0x80102964, Npc_town_talk_dispatch, kTalk5),
    PORT_FN(0x801029A0, Npc_town_talk_start_anim8),
    PORT_FN(0x80102A88, Npc_town_talk_face_anim9),
    PORT_FN(0x80102B08, Npc_town_talk_turn_back_anim),
    PORT_FN(0x80102C10, Npc_kind_idle_anim),
    PORT_FN(0x80102CB0, Npc_kind_base_anim),
    PORT_FN(0x80102CC0, Npc_kind_walk_anim),
    PORT_FN(0x80102D50, Npc_player_near))
