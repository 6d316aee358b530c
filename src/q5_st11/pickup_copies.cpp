// q5_st11's pick-up items: the class routine that clears the received hit,
// and the item's set-up, wait, take and sprite animation.
#include "src/stage_common/field/box.h"
#include "src/stage_common/field/item_pickup.h"

namespace q5_st11 {
namespace {

using namespace stage_common;
using namespace stage_common::field_items;

// The pick-up item's states by +8.
constexpr hitclear_table kPickupStates{0x8010E178};
// Flags, stage texture records, cells and message values by kind; the
// check-zone record.
constexpr pickup_item_tables kPickups{0x8010E1E0, 0x8010E1F0, 0x8010E210, 0x8010E220,
                                      0x8010E184};

// The stage's name for the class routine it carries.
constexpr auto Obj_state_dispatch_hitclear2 = Obj_state_dispatch_hitclear;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(pickup_copies,
    PORT_LIB_FN(0x801089BC, Obj_state_dispatch_hitclear2, kPickupStates),
    PORT_LIB_FN(0x80108A08, Pickup_init, kPickups),
    PORT_FN(0x80108CB8, Pickup_wait),
    PORT_LIB_FN(0x80108DA4, Pickup_take, kPickups),
    PORT_FN(0x80109034, Pickup_sprite_anim))
