// q5_st08's copies of the puff emitters and particles and the palette
// animator's state dispatcher.
#include "src/stage_common/field/smoke_fx.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The emitter and particle routines by kind.
constexpr smoke_tables kPuffTables{0x80118054, 0x80118064};
// The palette animator's set-up and running states.
constexpr state_table kPaletteStates{0x8011833C};

// The stage's catalogue calls the smoke routines the puffs (Fx_puff_*).
constexpr auto Fx_puff_top = Smoke_fx_run;
constexpr auto Fx_puff_emit1 = Smoke_fx_emit0;
constexpr auto Fx_puff_step1 = Smoke_fx_step0;
constexpr auto Fx_puff_emit2 = Smoke_fx_emit1;
constexpr auto Fx_puff_step2 = Smoke_fx_step1;
constexpr auto Fx_puff_emit3 = Smoke_fx_emit2;
constexpr auto Fx_puff_step3 = Smoke_fx_step2;
constexpr auto Fx_puff_emit4 = Smoke_fx_emit3;
constexpr auto Fx_puff_step4 = Smoke_fx_step3;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(puff_palette_copies,
    PORT_LIB_FN(0x80110D44, Fx_puff_top, kPuffTables),
    PORT_FN(0x80110DB0, Fx_puff_emit1),
    PORT_FN(0x80110EA8, Fx_puff_step1),
    PORT_FN(0x80110FE4, Fx_puff_emit2),
    PORT_FN(0x80111108, Fx_puff_step2),
    PORT_FN(0x80111248, Fx_puff_emit3),
    PORT_FN(0x80111370, Fx_puff_step3),
    PORT_FN(0x80111420, Fx_puff_emit4),
    PORT_FN(0x8011154C, Fx_puff_step4),
    PORT_LIB_FN(0x80111608, Obj_state_dispatch, kPaletteStates))
