// q5_st0a's copy of the common five-state sprite effect and its two
// dispatchers.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The private data block's tables: start sizes and growth steps of the
// rings, colour words of the growing spots; the states by +8 and the
// routines by subtype.
constexpr fx_colours kSpotColours{0x807E0008};
constexpr fx_common_tables kFxCommon{0x807E0000, 0x807E0003, kSpotColours};
constexpr state_table kFxStates{0x80116580};
constexpr state_table kFxSubtypes{0x80116594};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80113D54, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x80113D90, Fx_common_init, kFxCommon),
    PORT_FN(0x80114020, Fx_common_flash),
    PORT_LIB_FN(0x80114084, Fx_common_grow, kSpotColours),
    PORT_FN(0x80114168, Fx_common_shrink),
    PORT_FN(0x801141BC, Fx_common_fade_grow),
    PORT_LIB_FN(0x8011422C, Obj_state3_dispatch, kFxSubtypes))
