// q5_st04's copies of the stage library's town people's talk behaviours
// and their dispatchers.
#include "src/stage_common/town/npc_town_talk.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The talk step tables of behaviours 4 to 8.
constexpr state_table kPlainTalk{0x8010C920};
// The next table starts 12 bytes on, room for three routine addresses, as many as the start,
// listen and turn-back routines registered after this dispatcher.
constexpr state_table kTalk5{0x8010C930};
constexpr state_table kSideTalk{0x8010C93C};
// Its 20 bytes up to the next table leave room for five addresses, matching the five camera talk
// routines.
constexpr state_table kCameraTalk{0x8010C954};
constexpr state_table kBowTalk{0x8010C968};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

// One dispatcher serves all five behaviours and differs only in the step table bound to it. The
// start, listen and turn-back routines appear twice because the first two behaviours each have
// their own address for them, though both addresses lead to the same code.
PORT_GAME_FILE(npc_town_talk_copies,
    PORT_LIB_FN(0x801039E4, Npc_town_talk_dispatch, kPlainTalk),
    PORT_FN(0x80103A20, Npc_town_talk_start),
    PORT_FN(0x80103B0C, Npc_town_talk_listen),
    PORT_FN(0x80103BE0, Npc_town_talk_gesture),
    PORT_FN(0x80103D08, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x80103DCC, Npc_town_talk_dispatch, kTalk5),
    PORT_FN(0x80103E08, Npc_town_talk_start),
    PORT_FN(0x80103EF4, Npc_town_talk_listen),
    PORT_FN(0x80103FC8, Npc_town_talk_turn_back),
    PORT_LIB_FN(0x8010408C, Npc_town_talk_dispatch, kSideTalk),
    PORT_FN(0x801040C8, Npc_town_side_talk_start),
    PORT_FN(0x8010421C, Npc_town_side_talk_wait),
    PORT_FN(0x8010426C, Npc_town_side_talk_end),
    PORT_LIB_FN(0x801042D0, Npc_town_talk_dispatch, kCameraTalk),
    PORT_FN(0x8010430C, Npc_town_cam_talk_start),
    PORT_FN(0x8010446C, Npc_town_cam_talk_open),
    PORT_FN(0x801044F4, Npc_town_cam_talk_wait),
    PORT_FN(0x801045AC, Npc_town_cam_talk_reply),
    PORT_FN(0x80104604, Npc_town_cam_talk_end),
    PORT_LIB_FN(0x801046D8, Npc_town_talk_dispatch, kBowTalk),
    PORT_FN(0x80104714, Npc_town_bow_talk_start),
    PORT_FN(0x801047FC, Npc_town_bow_talk_wait),
    PORT_FN(0x8010487C, Npc_town_bow_talk_end))
