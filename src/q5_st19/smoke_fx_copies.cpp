// q5_st19's copy of the puff emitters and particles.
#include "src/stage_common/field/smoke_fx.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The emitter and particle routines by kind.
constexpr smoke_tables kPuffTables{0x80118328, 0x80118338};

// The routines under the names this stage's catalogue gives them.
constexpr auto Fx_puff_run = Smoke_fx_run;
constexpr auto Fx_puff_emit_a = Smoke_fx_emit0;
constexpr auto Fx_puff_part_a = Smoke_fx_step0;
constexpr auto Fx_puff_emit_b = Smoke_fx_emit1;
constexpr auto Fx_puff_part_b = Smoke_fx_step1;
constexpr auto Fx_puff_emit_c = Smoke_fx_emit2;
constexpr auto Fx_puff_part_c = Smoke_fx_step2;
constexpr auto Fx_puff_emit_d = Smoke_fx_emit3;
constexpr auto Fx_puff_part_d = Smoke_fx_step3;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(smoke_fx_copies,
    PORT_LIB_FN(0x8010ED28, Fx_puff_run, kPuffTables),
    PORT_FN(0x8010ED94, Fx_puff_emit_a),
    PORT_FN(0x8010EE8C, Fx_puff_part_a),
    PORT_FN(0x8010EFC8, Fx_puff_emit_b),
    PORT_FN(0x8010F0EC, Fx_puff_part_b),
    PORT_FN(0x8010F22C, Fx_puff_emit_c),
    PORT_FN(0x8010F354, Fx_puff_part_c),
    PORT_FN(0x8010F404, Fx_puff_emit_d),
    PORT_FN(0x8010F530, Fx_puff_part_d))
