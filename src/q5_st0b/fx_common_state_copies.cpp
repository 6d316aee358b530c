// q5_st0b's copy of the common sprite effect's states and their
// dispatcher, on this module's private size bytes and colour words.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The private data's start sizes and growth steps by variant and the
// colour words of the growing spots; the states by +8.
constexpr fx_common_tables kFxCommon{0x8080004A, 0x8080004D, fx_colours{0x80800050}};
constexpr state_table kFxStates{0x8011BCBC};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(fx_common_state_copies,
    PORT_LIB_FN(0x80114324, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x80114360, Fx_common_init, kFxCommon),
    PORT_FN(0x801145F0, Fx_common_flash),
    PORT_FN(0x80114738, Fx_common_shrink),
    PORT_FN(0x8011478C, Fx_common_fade_grow))
