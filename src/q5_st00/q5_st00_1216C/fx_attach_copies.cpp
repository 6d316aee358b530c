// q5_st00's copies of the attached sprite effects and the spiralling spark.
#include "src/stage_common/fx_attach.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Run routines by kind; glow and flame frames; puff colours.
constexpr fx_attach_tables kFxAttach{0x8011CE50, 0x8011CE10, 0x8011CE20, 0x8011CE30};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(fx_attach_copies,
    PORT_FN(0x80117B88, Fx_spark_spiral),
    PORT_FN(0x80117CCC, Fx_show_then_step),
    PORT_FN(0x80117D14, Fx_attach_glow_init),
    PORT_LIB_FN(0x80117D80, Fx_attach_glow_step, kFxAttach),
    PORT_LIB_FN(0x80117F94, Fx_attach_glow_run, kFxAttach),
    PORT_FN(0x80117FF8, Fx_attach_flame_init),
    PORT_LIB_FN(0x80118050, Fx_attach_flame_step, kFxAttach),
    PORT_LIB_FN(0x80118190, Fx_attach_flame_run, kFxAttach),
    PORT_LIB_FN(0x801181E4, Fx_attach_puff_step, kFxAttach),
    PORT_LIB_FN(0x80118264, Fx_show_then_puff, kFxAttach),
    PORT_FN(0x801182C0, Fx_attach_jet_step),
    PORT_LIB_FN(0x801184B4, Fx_attach_jet_run, kFxAttach),
    PORT_LIB_FN(0x80118520, Fx_attach_puff_run, kFxAttach),
    PORT_LIB_FN(0x80118560, Fx_attach_top, kFxAttach))
