// q5_st1a's copies of the ruin stages' effects in the stage's last source
// stretch: the warden's bolts with their dispatchers, the arcs' dispatcher,
// release and line routine, and the dispatcher pair of the class-28 sprite
// effects.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/fx_converge.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/warden_stream.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The bolts' routines by subtype and states by +8, their frame cells and
// the record of their wall and ground queries.
constexpr state_table kBoltSubtypes{0x80138CF8};
constexpr state_table kBoltStates{0x80138CFC};
constexpr warden_stream_tables kBolts{0x80138CDC, 0x80138CEC};
// The arcs' states by +8 (their set-up and run are rows of
// fx_converge_copies_26224.cpp).
constexpr state_table kArcStates{0x80138D18};
// The class-28 effects' routines by subtype and states by +8.
constexpr state_table kGlowSubtypes{0x80138D74};
constexpr state_table kGlowStates{0x80138D88};

// This stage's names of the family's routines.
constexpr auto Ruin_warden_bolt_init = Ruin_warden_puff_init;
constexpr auto Ruin_warden_bolt_run = Ruin_warden_puff_main;
constexpr auto Ruin_warden_bolt_end = Ruin_warden_puff_end;
constexpr auto Fx_arc_release = Obj_work72_release;
constexpr auto Fx_arc_line_add = Fx_converge_line_add;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_family_copies_26224,
    PORT_LIB_FN(0x8012897C, Obj_state3_dispatch, kBoltSubtypes),
    PORT_LIB_FN(0x801289B8, Obj_state_dispatch, kBoltStates),
    PORT_LIB_FN(0x801289F4, Ruin_warden_bolt_init, kBolts),
    PORT_LIB_FN(0x80128B28, Ruin_warden_bolt_run, kBolts),
    PORT_FN(0x80128D9C, Ruin_warden_bolt_end),
    PORT_LIB_FN(0x80128DE0, Obj_state_dispatch, kArcStates),
    PORT_FN(0x8012928C, Fx_arc_release),
    PORT_FN(0x801292AC, Fx_arc_line_add),
    PORT_LIB_FN(0x801293A4, Obj_state3_dispatch, kGlowSubtypes),
    PORT_LIB_FN(0x801293E0, Obj_state_dispatch, kGlowStates))
