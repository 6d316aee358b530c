// q5_st1b's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The stage's name for the recovery spot's wait.
constexpr auto Obj_wait_flag1548 = Event_wait_flag_1548;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x8010AA54, Obj_collide_flags_sound),
    PORT_FN(0x8010BD54, Event_ready_request),
    PORT_FN(0x8010BDFC, Event_ready_test),
    PORT_FN(0x8010C208, Obj_wait_flag1548))
