// q5_st07's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x801013F0, Event_step_call),
    PORT_FN(0x80101DE0, Event_step_call))
