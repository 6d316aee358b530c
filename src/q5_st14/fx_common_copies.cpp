// q5_st14's copy of the common five-state sprite effect, on the module's
// own data.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The effect's modes by +8.
constexpr state_table kFxModes{0x801159E0};
// The module data's tables: start sizes and growth steps of the rings,
// colour words of the growing spots.
constexpr fx_colours kSpotColours{0x80920008};
constexpr fx_common_tables kFxCommon{0x80920000, 0x80920003, kSpotColours};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80104EDC, Obj_state_dispatch, kFxModes),
    PORT_LIB_FN(0x80104F18, Fx_common_init, kFxCommon),
    PORT_FN(0x801051A8, Fx_common_flash),
    PORT_LIB_FN(0x8010520C, Fx_common_grow, kSpotColours),
    PORT_FN(0x801052F0, Fx_common_shrink),
    PORT_FN(0x80105344, Fx_common_fade_grow))
