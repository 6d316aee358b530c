// q5_st03's camera-path events: the set-ups, the event routines over each
// event's cut call and position sync, and the player's scene routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st03/st03_path_events.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using namespace stage_common::st03;

constexpr path_event kPathEvent1{0x80104AD4, 0x80104B40, 0x80104A74, false};
constexpr path_event kPathEvent2{0x80104F1C, 0x80104FB4, 0x80104EBC, true};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_path_events_copies,
    PORT_FN(0x801048D8, Obj_nop),
    PORT_FN(0x801048E0, St03_path_event1_walk),
    PORT_FN(0x80104AD4, St03_path_event1_setup),
    PORT_LIB_FN(0x80104B80, St03_path_event_main, kPathEvent1),
    PORT_FN(0x80104CFC, Obj_nop),
    PORT_FN(0x80104D04, St03_path_event2_talk),
    PORT_FN(0x80104F1C, St03_path_event2_setup),
    PORT_LIB_FN(0x80104FF4, St03_path_event_main, kPathEvent2))
