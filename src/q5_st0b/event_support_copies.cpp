// q5_st0b's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x80118D00, Event_step_call))
