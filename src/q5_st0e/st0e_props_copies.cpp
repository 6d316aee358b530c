// q5_st0e's ruin props: the pillar that falls, the slab that tips and the
// spinner that turns under its flag.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_pillar.h"
#include "src/q5_st0e/st0e_slab.h"
#include "src/q5_st0e/st0e_spinner.h"

using namespace stage_common;
using namespace stage_common::st0e;

namespace q5_st0e {
namespace {

constexpr auto Ruin_prop_still = Obj_nop;
constexpr auto Ruin_pillar_rest = Obj_nop;
constexpr auto Ruin_slab_rest = Obj_nop;
// The pillar's and the spinner's release rows free a 960-byte work, as the
// stage's code has them.
constexpr auto Ruin_pillar_free = Obj_work960_release;
constexpr auto St0e_spinner_free = Obj_work960_release;
constexpr auto Ruin_prop_work80_free = Obj_work80_release;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_props_copies,
    PORT_FN(0x801077E8, St0e_spinner_main),
    PORT_FN(0x801078A8, St0e_spinner_init),
    PORT_FN(0x801079BC, St0e_spinner_run),
    PORT_FN(0x80107B94, St0e_spinner_free),
    PORT_FN(0x80107BB4, Ruin_prop_main),
    PORT_FN(0x80107C40, Ruin_prop_still),
    PORT_FN(0x80107C48, Ruin_prop_still),
    PORT_FN(0x80107C50, Ruin_prop_still),
    PORT_FN(0x80107C94, Ruin_pillar_init),
    PORT_FN(0x80107DE0, Ruin_pillar_run),
    PORT_FN(0x80108084, Ruin_pillar_free),
    PORT_FN(0x801080A4, Ruin_pillar_rest),
    PORT_FN(0x801080AC, Ruin_pillar_fall),
    PORT_FN(0x801081AC, Ruin_pillar_rock),
    PORT_FN(0x801082D8, Ruin_slab_main),
    PORT_FN(0x8010834C, Ruin_slab_init),
    PORT_FN(0x801083EC, Ruin_slab_run),
    PORT_FN(0x80108448, Ruin_slab_wait),
    PORT_FN(0x80108540, Ruin_slab_tip),
    PORT_FN(0x80108574, Ruin_slab_rest),
    PORT_FN(0x8010857C, Ruin_prop_work80_free),
    PORT_FN(0x8010859C, Ruin_prop_still),
    PORT_FN(0x801085A4, Ruin_prop_still),
    PORT_FN(0x801085AC, Ruin_prop_still),
    PORT_FN(0x801085B4, Ruin_pillar_fallen_main))
