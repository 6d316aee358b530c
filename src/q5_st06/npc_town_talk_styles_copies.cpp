// q5_st06's copies of the stage library's town people's five talk styles,
// under this stage's names for their steps.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town_talk.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The five talk styles' steps by +843.
constexpr state_table kPlainTalk{0x801250DC};
// Starts 16 bytes after kPlainTalk, room for four 4-byte routine addresses, which matches the four
// steps registered after that style's dispatcher.
constexpr state_table kTalk5{0x801250EC};
// The next table starts 24 bytes on, yet three steps are registered for this style, so the spacing
// of the tables does not give a step count.
constexpr state_table kNearTalk{0x801250F8};
constexpr state_table kCameraTalk{0x80125110};
constexpr state_table kGestureTalk{0x80125124};

// Each alias is a constant pointer to the library routine, so a change to that routine reaches
// every address registered under the alias.
constexpr auto Npc_town_talk_open = Npc_town_talk_start;
// The turn step is the library's listen routine; its turn_back routine is the close step below.
constexpr auto Npc_town_talk_turn = Npc_town_talk_listen;
constexpr auto Npc_town_talk_close = Npc_town_talk_turn_back;
constexpr auto Npc_town_talk_open_near = Npc_town_side_talk_start;
// This bow is the side talk's wait; the library's bow_talk routines carry the gesture names below.
constexpr auto Npc_town_talk_bow = Npc_town_side_talk_wait;
constexpr auto Npc_town_talk_finish = Npc_town_side_talk_end;
constexpr auto Npc_town_talk_open_camera = Npc_town_cam_talk_start;
constexpr auto Npc_town_talk_ask = Npc_town_cam_talk_open;
constexpr auto Npc_town_talk_wait_answer = Npc_town_cam_talk_wait;
constexpr auto Npc_town_talk_reply = Npc_town_cam_talk_reply;
constexpr auto Npc_town_talk_close_camera = Npc_town_cam_talk_end;
constexpr auto Npc_town_talk_open_gesture = Npc_town_bow_talk_start;
constexpr auto Npc_town_talk_face_gesture = Npc_town_bow_talk_wait;
constexpr auto Npc_town_talk_close_gesture = Npc_town_bow_talk_end;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

// One dispatcher serves all five styles and differs only in the table passed with it; each
// dispatcher entry is followed by its own style's steps. The plain style and kTalk5 share open,
// turn and close, registered at separate addresses, and only the plain style has the gesture step
// between turn and close.
PORT_GAME_FILE(npc_town_talk_styles_copies,
    PORT_LIB_FN(0x8010ABD0, Npc_town_talk_dispatch, kPlainTalk),
    PORT_FN(0x8010AC0C, Npc_town_talk_open),
    PORT_FN(0x8010ACF8, Npc_town_talk_turn),
    PORT_FN(0x8010ADCC, Npc_town_talk_gesture),
    PORT_FN(0x8010AEF4, Npc_town_talk_close),
    PORT_LIB_FN(0x8010AFB8, Npc_town_talk_dispatch, kTalk5),
    PORT_FN(0x8010AFF4, Npc_town_talk_open),
    PORT_FN(0x8010B0E0, Npc_town_talk_turn),
    PORT_FN(0x8010B1B4, Npc_town_talk_close),
    PORT_LIB_FN(0x8010B278, Npc_town_talk_dispatch, kNearTalk),
    PORT_FN(0x8010B2B4, Npc_town_talk_open_near),
    PORT_FN(0x8010B408, Npc_town_talk_bow),
    PORT_FN(0x8010B458, Npc_town_talk_finish),
    PORT_LIB_FN(0x8010B4BC, Npc_town_talk_dispatch, kCameraTalk),
    PORT_FN(0x8010B4F8, Npc_town_talk_open_camera),
    PORT_FN(0x8010B658, Npc_town_talk_ask),
    PORT_FN(0x8010B6E0, Npc_town_talk_wait_answer),
    PORT_FN(0x8010B798, Npc_town_talk_reply),
    PORT_FN(0x8010B7F0, Npc_town_talk_close_camera),
    PORT_LIB_FN(0x8010B8C4, Npc_town_talk_dispatch, kGestureTalk),
    PORT_FN(0x8010B900, Npc_town_talk_open_gesture),
    PORT_FN(0x8010B9E8, Npc_town_talk_face_gesture),
    PORT_FN(0x8010BA68, Npc_town_talk_close_gesture))
