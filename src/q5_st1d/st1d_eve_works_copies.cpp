// q5_st1d's event works: their dispatchers by state and by subtype, the
// release, the three scripts, and the event routine that starts an 80-byte
// work.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_place.h"
#include "src/q5_st1d/st1d_eve_works.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// Routines by state (+8) and by subtype (+3).
constexpr state_table kEveStates{0x80115584};
constexpr state_table kEveScripts{0x8011558C};

// The release: the work closes itself (Close_EVE_WORK).
constexpr auto Eve_work_close = Obj_release<Close_EVE_WORK>;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_eve_works_copies,
    PORT_LIB_FN(0x80112B18, Obj_state_dispatch, kEveStates),
    PORT_LIB_FN(0x80112B54, Obj_state3_dispatch, kEveScripts),
    PORT_FN(0x80112B90, Eve_work_close),
    PORT_FN(0x80112BB0, St1d_eve_warn),
    PORT_FN(0x80112D3C, St1d_eve_tally),
    PORT_FN(0x80112ED0, St1d_eve_music),
    PORT_FN(0x80112F64, Eve_obj80_start))
