// q5_st1a's copy of the common five-state sprite effect, on the module's
// own data.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The effect's modes by +8.
constexpr state_table kFxModes{0x80138CC8};
// The module data's tables: start sizes and growth steps of the rings,
// colour words of the growing spots.
constexpr fx_colours kSpotColours{0x809E0D10};
constexpr fx_common_tables kFxCommon{0x809E0D08, 0x809E0D0B, kSpotColours};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(fx_common_copies_26224,
    PORT_LIB_FN(0x801284A4, Obj_state_dispatch, kFxModes),
    PORT_LIB_FN(0x801284E0, Fx_common_init, kFxCommon),
    PORT_FN(0x80128770, Fx_common_flash),
    PORT_LIB_FN(0x801287D4, Fx_common_grow, kSpotColours),
    PORT_FN(0x801288B8, Fx_common_shrink),
    PORT_FN(0x8012890C, Fx_common_fade_grow))
