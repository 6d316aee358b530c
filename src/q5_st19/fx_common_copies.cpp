// q5_st19's copy of the common five-state sprite effect, on the module's
// own data, and the two dispatchers that follow it.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The effect's states by +8; the routines by subtype and the states of the
// works that follow it.
constexpr state_table kFxStates{0x80118348};
constexpr state_table kFxSubtypes{0x80118480};
constexpr state_table kFxStates2{0x80118488};
// The module data's tables: start sizes and growth steps of the bursts,
// colour words of the glows.
constexpr fx_colours kGlowColours{0x809C0008};
constexpr fx_common_tables kFxCommon{0x809C0000, 0x809C0003, kGlowColours};

// The routines under the names this stage's catalogue gives them.
constexpr auto Fx_common_fade = Fx_common_flash;
constexpr auto Fx_common_glow = Fx_common_grow;
constexpr auto Fx_common_timer_fade = Fx_common_fade_grow;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x8010F5EC, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x8010F628, Fx_common_init, kFxCommon),
    PORT_FN(0x8010F8B8, Fx_common_fade),
    PORT_LIB_FN(0x8010F91C, Fx_common_glow, kGlowColours),
    PORT_FN(0x8010FA00, Fx_common_shrink),
    PORT_FN(0x8010FA54, Fx_common_timer_fade),
    PORT_LIB_FN(0x8010FAC4, Obj_state3_dispatch, kFxSubtypes),
    PORT_LIB_FN(0x8010FB00, Obj_state_dispatch, kFxStates2))
