// q5_st0e's copy of the converging streak effect.
#include "src/stage_common/fx_converge.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The parameter rows by subtype and the mode table after them.
constexpr fx_converge_tables kStreaks{0x80110C00};
constexpr state_table kStreakModes{0x80110C10};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(fx_converge_copies,
    PORT_LIB_FN(0x8010DE08, Obj_state_dispatch, kStreakModes),
    PORT_LIB_FN(0x8010DE44, Fx_converge_setup, kStreaks),
    PORT_LIB_FN(0x8010DF54, Fx_converge_run, kStreaks),
    PORT_FN(0x8010E2D4, Fx_converge_line_add))
