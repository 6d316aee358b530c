// q5_st1d's copy of the common five-state sprite effect, on the sizes and
// colour words of the module's private data.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

// Named one by one: this stage calls the library's flash its fade-grow and
// the library's fade-grow its fade-widen.
using stage_common::Fx_common_init;
using stage_common::Fx_common_shrink;
using stage_common::fx_colours;
using stage_common::fx_common_tables;
using stage_common::Obj_state_dispatch;
using stage_common::state_table;

// The effect's states by +8.
constexpr state_table kFxStates{0x801152A0};
// The private data's start sizes (and the byte +12 they set) and the
// colour words of the fading-in spots.
constexpr fx_colours kFxColours{0x80A40020};
constexpr fx_common_tables kFxCommon{0x80A40018, 0x80A4001B, kFxColours};

constexpr auto Fx_common_fade_grow = stage_common::Fx_common_flash;
constexpr auto Fx_common_fade_in = stage_common::Fx_common_grow;
constexpr auto Fx_common_fade_widen = stage_common::Fx_common_fade_grow;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80112258, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x80112294, Fx_common_init, kFxCommon),
    PORT_FN(0x80112524, Fx_common_fade_grow),
    PORT_LIB_FN(0x80112588, Fx_common_fade_in, kFxColours),
    PORT_FN(0x8011266C, Fx_common_shrink),
    PORT_FN(0x801126C0, Fx_common_fade_widen))
