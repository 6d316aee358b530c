// q5_st0e's copy of the floating pick-up prop, its behaviour routine and
// its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/pickup.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The prop's state table and its shape record; its behaviours by +9.
constexpr pickup_tables kPickup{0x801103CC, 0x801103F0};
constexpr state_table kPropBehaviours{0x801103D8};

// The stage's names for the library routines it carries.
constexpr auto Pickup_prop_main = Pickup_main;
constexpr auto Pickup_prop_init = Pickup_init;
constexpr auto Pickup_prop_free = Obj_work268_release;
constexpr auto Pickup_prop_float = Pickup_float;
constexpr auto Obj_visible_on = Pickup_show;
constexpr auto Pickup_prop_bounce = Pickup_bounce;
constexpr auto Pickup_prop_hop = Pickup_hop;
constexpr auto Pickup_prop_collect = Pickup_take;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(pickup_prop_copies,
    PORT_LIB_FN(0x801057F8, Pickup_prop_main, kPickup),
    PORT_LIB_FN(0x801059A8, Pickup_prop_init, kPickup),
    PORT_LIB_FN(0x80105AB0, Obj_prop_main, kPropBehaviours),
    PORT_FN(0x80105B40, Pickup_prop_free),
    PORT_FN(0x80105B60, Pickup_prop_float),
    PORT_FN(0x80105D80, Obj_visible_on),
    PORT_FN(0x80105D94, Pickup_prop_bounce),
    PORT_FN(0x80105EF0, Pickup_prop_hop),
    PORT_FN(0x80105FA0, Pickup_prop_collect))
