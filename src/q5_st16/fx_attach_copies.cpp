// q5_st16's copies of the attached sprite effects (the craft's engines)
// and the spiralling spark.
#include "src/stage_common/fx_attach.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// Run routines by kind; glow and flame frames; puff colours.
constexpr fx_attach_tables kFxAttach{0x80103CB0, 0x80103C70, 0x80103C80, 0x80103C90};
// The 224-byte works' states.
constexpr state_table kStates{0x80103F88};

constexpr auto Fx_attach_fade_run = Fx_attach_puff_run;

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(fx_attach_copies,
    PORT_FN(0x801022C0, Fx_spark_spiral),
    PORT_FN(0x80102404, Fx_show_then_step),
    PORT_FN(0x8010244C, Fx_attach_glow_init),
    PORT_LIB_FN(0x801024B8, Fx_attach_glow_step, kFxAttach),
    PORT_LIB_FN(0x801026CC, Fx_attach_glow_run, kFxAttach),
    PORT_FN(0x80102730, Fx_attach_flame_init),
    PORT_LIB_FN(0x80102788, Fx_attach_flame_step, kFxAttach),
    PORT_LIB_FN(0x801028C8, Fx_attach_flame_run, kFxAttach),
    PORT_LIB_FN(0x8010291C, Fx_attach_puff_step, kFxAttach),
    PORT_LIB_FN(0x8010299C, Fx_show_then_puff, kFxAttach),
    PORT_FN(0x801029F8, Fx_attach_jet_step),
    PORT_LIB_FN(0x80102BEC, Fx_attach_jet_run, kFxAttach),
    PORT_FN(0x80102C50, Obj_nop),
    PORT_LIB_FN(0x80102C58, Fx_attach_fade_run, kFxAttach),
    PORT_LIB_FN(0x80102C98, Fx_attach_top, kFxAttach),
    PORT_LIB_FN(0x80102D80, Obj_state_dispatch, kStates))
