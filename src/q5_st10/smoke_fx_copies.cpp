// q5_st10's copy of the rising particle emitters and their particles.
#include "src/stage_common/field/smoke_fx.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The emitter and particle routines by kind.
constexpr smoke_tables kRiseTables{0x80114A60, 0x80114A70};

// The stage's names for the library routines it carries (short, long,
// cloud and column variants).
constexpr auto Fx_rise_main = Smoke_fx_run;
constexpr auto Fx_rise_emit_short = Smoke_fx_emit0;
constexpr auto Fx_rise_particle_short = Smoke_fx_step0;
constexpr auto Fx_rise_emit_long = Smoke_fx_emit1;
constexpr auto Fx_rise_particle_long = Smoke_fx_step1;
constexpr auto Fx_rise_emit_cloud = Smoke_fx_emit2;
constexpr auto Fx_rise_particle_cloud = Smoke_fx_step2;
constexpr auto Fx_rise_emit_column = Smoke_fx_emit3;
constexpr auto Fx_rise_particle_column = Smoke_fx_step3;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(smoke_fx_copies,
    PORT_LIB_FN(0x8010E264, Fx_rise_main, kRiseTables),
    PORT_FN(0x8010E2D0, Fx_rise_emit_short),
    PORT_FN(0x8010E3C8, Fx_rise_particle_short),
    PORT_FN(0x8010E504, Fx_rise_emit_long),
    PORT_FN(0x8010E628, Fx_rise_particle_long),
    PORT_FN(0x8010E768, Fx_rise_emit_cloud),
    PORT_FN(0x8010E890, Fx_rise_particle_cloud),
    PORT_FN(0x8010E940, Fx_rise_emit_column),
    PORT_FN(0x8010EA6C, Fx_rise_particle_column))
