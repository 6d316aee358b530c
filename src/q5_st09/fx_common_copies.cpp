// q5_st09's copy of the common five-state sprite effect.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The effect's modes by +8.
constexpr state_table kFxModes{0x8011E398};
// The module data's tables: start sizes and growth steps of the rings,
// colour words of the growing spots.
constexpr fx_colours kSpotColours{0x807C0008};
constexpr fx_common_tables kFxCommon{0x807C0000, 0x807C0003, kSpotColours};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the set-up is Fx_common_setup, the
// flash Fx_common_expand, the grow Fx_common_brighten and the fade-grow
// Fx_common_dim.
PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80116BD8, Obj_state_dispatch, kFxModes),
    PORT_LIB_FN(0x80116C14, Fx_common_init, kFxCommon),
    PORT_FN(0x80116EA4, Fx_common_flash),
    PORT_LIB_FN(0x80116F08, Fx_common_grow, kSpotColours),
    PORT_FN(0x80116FEC, Fx_common_shrink),
    PORT_FN(0x80117040, Fx_common_fade_grow))
