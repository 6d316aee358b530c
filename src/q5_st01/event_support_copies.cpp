// q5_st01's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st01 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st01

using namespace q5_st01;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x8010045C, Event_step_call))
