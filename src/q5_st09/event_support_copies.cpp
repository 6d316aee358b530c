// q5_st09's copies of the stage library's event support routines: the
// routine table dispatcher by +4 and the call of every group member (on the
// rescue episode's group slots).
#include "src/stage_common/event_support.h"
#include "src/q5_st09/st09_rescue_event.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The routine table by +4 of the work given.
constexpr state_table kRoutines4{0x8011DD64};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(event_support_copies,
    PORT_LIB_FN(0x8010074C, Obj_state4_dispatch, kRoutines4),
    PORT_LIB_FN(0x80100BF0, Obj_group_slots_call_all, kGroupSlots))
