// q5_st12's exit scene to the ruins and its script-step entry.
#include "src/stage_common/event_support.h"
#include "src/stage_common/ruin_exit.h"

namespace q5_st12 {
namespace {

constexpr auto Event_step_call2 = stage_common::Event_step_call;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;
using stage_common::ruin_exit::Gate_exit_sequence;

PORT_GAME_FILE(ruin_exit_copies,
    PORT_FN(0x80100D48, Event_step_call2),
    PORT_ROW(0x80100D88, St12_exit_sequence, Gate_exit_sequence))
