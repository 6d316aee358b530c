// q5_st1d's copies of the stage library's state dispatchers and common
// object routines: the carrier's, the attachment's and the event works'
// dispatchers and the releases of their works.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The carrier's stagger steps, by +11.
constexpr state_table kStaggerSteps{0x80114A80};

// The attachment's steps of its animation-5 cycle (+10).
constexpr state_table kAttachCycleSteps{0x80114D68};

// The event works' routines by state (+8) and by subtype (+3).
constexpr state_table kEveStates{0x80115584};
constexpr state_table kEveScripts{0x8011558C};

// The event works' release: the work closes itself (Close_EVE_WORK).
constexpr auto Eve_work_close = Obj_release<Close_EVE_WORK>;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100FE0, Obj_state11_dispatch, kStaggerSteps),
    PORT_FN(0x8010B5B4, Obj_work960_release),
    PORT_LIB_FN(0x8010B6BC, Obj_substate_dispatch, kAttachCycleSteps),
    PORT_FN(0x8010D084, Obj_work960_release),
    PORT_FN(0x80111D4C, Obj_work80_release),
    PORT_FN(0x80111D6C, Obj_state_set1),
    PORT_LIB_FN(0x80112B18, Obj_state_dispatch, kEveStates),
    PORT_LIB_FN(0x80112B54, Obj_state3_dispatch, kEveScripts),
    PORT_FN(0x80112B90, Eve_work_close))
