// q5_st0e's copies of the stage library's routine shapes: the releases and
// empty states of the stage's objects (the rooms' pools, the switch lamps
// and curtains, the pick-up pieces, the ruin props, the swoopers' nest, the
// face-actor scene, the collapsing floor slab after its second dispatcher)
// and the converging streak effect's release.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

namespace q5_st0e {
namespace {

// The stage's names for the pools' release routines and the empty state.
constexpr auto Work960_release = Obj_work960_release;
constexpr auto Empty_routine = Obj_nop;
constexpr auto Ruin_piece_free = Obj_work268_release;
constexpr auto Ruin_prop_still = Obj_nop;
constexpr auto Ruin_pillar_rest = Obj_nop;
constexpr auto Ruin_slab_rest = Obj_nop;
// The pillar's and the spinner's release rows free a 960-byte work, as the
// stage's code has them.
constexpr auto Ruin_pillar_free = Obj_work960_release;
constexpr auto St0e_spinner_free = Obj_work960_release;
constexpr auto Ruin_prop_work80_free = Obj_work80_release;
constexpr auto Ruin_nest_free = Obj_work268_release;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80100AB8, Empty_routine),
    PORT_FN(0x80101D00, Work960_release),
    PORT_FN(0x801031D0, Work960_release),
    PORT_FN(0x80107B94, St0e_spinner_free),
    PORT_FN(0x80107C40, Ruin_prop_still),
    PORT_FN(0x80107C48, Ruin_prop_still),
    PORT_FN(0x80107C50, Ruin_prop_still),
    PORT_FN(0x80108084, Ruin_pillar_free),
    PORT_FN(0x801080A4, Ruin_pillar_rest),
    PORT_FN(0x80108574, Ruin_slab_rest),
    PORT_FN(0x8010857C, Ruin_prop_work80_free),
    PORT_FN(0x8010859C, Ruin_prop_still),
    PORT_FN(0x801085A4, Ruin_prop_still),
    PORT_FN(0x801085AC, Ruin_prop_still),
    PORT_FN(0x80108C94, Ruin_nest_free),
    PORT_FN(0x80109038, Ruin_piece_free),
    PORT_FN(0x8010B1A0, Empty_routine),
    PORT_FN(0x8010B4C4, Empty_routine),
    PORT_FN(0x8010BE04, Obj_work80_release),
    PORT_FN(0x8010C694, Obj_work80_release),
    PORT_FN(0x8010E2B4, Obj_work72_release))
