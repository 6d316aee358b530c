// q5_st11's copy of the common five-state sprite effect.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The effect's states by +8.
constexpr state_table kFxStates{0x8010E138};
// The module data's tables: start sizes and growth steps of subtype 3 by
// colour kind, colour words of the brightening effect.
constexpr fx_colours kGlowColours{0x808C0008};
constexpr fx_common_tables kFxCommon{0x808C0000, 0x808C0003, kGlowColours};

// The stage's names for the library routines it carries.
constexpr auto Fx_common_setup = Fx_common_init;
constexpr auto Fx_common_fade = Fx_common_flash;
constexpr auto Fx_common_glow = Fx_common_grow;
constexpr auto Fx_common_expand = Fx_common_fade_grow;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80107EBC, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x80107EF8, Fx_common_setup, kFxCommon),
    PORT_FN(0x80108188, Fx_common_fade),
    PORT_LIB_FN(0x801081EC, Fx_common_glow, kGlowColours),
    PORT_FN(0x801082D0, Fx_common_shrink),
    PORT_FN(0x80108324, Fx_common_expand))
