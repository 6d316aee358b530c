// q5_st02's effects: the attached sprite effects' common rows on the
// stage's own tables, an empty step and the falling model's state
// dispatcher.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/fx_attach.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// Run routines by kind; glow and flame frames; puff colours.
constexpr fx_attach_tables kFxAttach{0x80107B04, 0x80107AC4, 0x80107AD4, 0x80107AE4};
// The falling models' states by +8.
constexpr state_table kModelStates{0x80107E1C};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_effects_copies,
    PORT_FN(0x801048C0, Fx_spark_spiral),
    PORT_FN(0x80104A04, Fx_show_then_step),
    PORT_FN(0x80104A4C, Fx_attach_glow_init),
    PORT_LIB_FN(0x80104AB8, Fx_attach_glow_step, kFxAttach),
    PORT_LIB_FN(0x80104CCC, Fx_attach_glow_run, kFxAttach),
    PORT_FN(0x80104D30, Fx_attach_flame_init),
    PORT_LIB_FN(0x80104D88, Fx_attach_flame_step, kFxAttach),
    PORT_LIB_FN(0x80104EC8, Fx_attach_flame_run, kFxAttach),
    PORT_LIB_FN(0x80104F1C, Fx_attach_puff_step, kFxAttach),
    PORT_LIB_FN(0x80104F9C, Fx_show_then_puff, kFxAttach),
    PORT_FN(0x80104FF8, Fx_attach_jet_step),
    PORT_LIB_FN(0x801051EC, Fx_attach_jet_run, kFxAttach),
    PORT_FN(0x80105250, Obj_nop),
    PORT_LIB_FN(0x80105258, Fx_attach_puff_run, kFxAttach),
    PORT_LIB_FN(0x80105298, Fx_attach_top, kFxAttach),
    PORT_LIB_FN(0x80105D20, Obj_state_dispatch, kModelStates))
