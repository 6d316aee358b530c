// q5_st10's lidless boxes and pick-up items: the content spawner of the
// lidded box's lid, the lidless box's states, the effect that replaces an
// object, and the pick-up item's class routine and states.
#include "src/stage_common/field/box.h"
#include "src/stage_common/field/item_pickup.h"

namespace q5_st10 {
namespace {

using namespace stage_common;
using namespace stage_common::field_items;

// The lidded box's tables (as the other share binds them), then the lidless
// box's states by +8 and its check-zone record.
constexpr box_tables kBoxes2{0x8011494C, 0x80114958, 0x80114964, 0x80114970,
                             0x8011497C, 0x8011498C, 0x8011499C};
// The pick-up item's states by +8.
constexpr hitclear_table kPickupStates{0x801149A8};
// Flags, stage texture records, cells and message values by kind; the
// check-zone record.
constexpr pickup_item_tables kPickups{0x80114A10, 0x80114A20, 0x80114A40, 0x80114A50,
                                      0x801149B4};

// The stage's names for the library routines it carries.
constexpr auto Box2_init_parts = Box_init_parts;
constexpr auto Box2_wait = Box2_idle;
constexpr auto Box2_open = Box2_open_talk;
constexpr auto Fx_spawn_80_41_release = Box_burst;
constexpr auto Obj_state_dispatch_hitclear2 = Obj_state_dispatch_hitclear;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(box2_pickup_copies,
    PORT_FN(0x8010D690, Box2_init_parts),
    PORT_LIB_FN(0x8010D758, Box2_main, kBoxes2),
    PORT_LIB_FN(0x8010D818, Box2_init, kBoxes2),
    PORT_FN(0x8010D8BC, Box2_wait),
    PORT_FN(0x8010D8FC, Box2_open),
    PORT_FN(0x8010DAE8, Fx_spawn_80_41_release),
    PORT_FN(0x8010DB64, Box2_has_content),
    PORT_LIB_FN(0x8010DBD0, Obj_state_dispatch_hitclear2, kPickupStates),
    PORT_LIB_FN(0x8010DC1C, Pickup_init, kPickups),
    PORT_FN(0x8010DECC, Pickup_wait),
    PORT_LIB_FN(0x8010DFB8, Pickup_take, kPickups),
    PORT_FN(0x8010E248, Pickup_sprite_anim))
