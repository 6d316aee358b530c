// q5_st05's exits to stages 08 and 0F and its scripted event with its steps.
#include "src/q5_st05/st05_exits.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_exit_copies,
    PORT_FN(0x801060D4, St05_exit_event_08),
    PORT_FN(0x80106564, St05_exit_event_0f),
    PORT_FN(0x80106670, St05_step_msg120),
    PORT_FN(0x801066D4, St05_step_place_player),
    PORT_FN(0x801067A0, St05_step_skip_on),
    PORT_FN(0x801067D0, St05_step_msg121),
    PORT_FN(0x80106840, St05_step_wait_window),
    PORT_FN(0x801068A4, St05_scripted_event_setup),
    PORT_FN(0x80106934, St05_scripted_event))
