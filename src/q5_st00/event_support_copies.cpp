// q5_st00's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x8010190C, Event_step_call),
    PORT_FN(0x80102018, Event_step_call))
