// q5_st1a's copies of the ruin boxes: the kinds' top routine, the set-up,
// offset point and tests, the treasure box, the message box and the box
// gun.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The box descriptor and the animation table.
constexpr ruin_box_records kBox{0x80131E2C, 0x80131E38};
// The box gun's modes.
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x80131E18};
// The box kinds' routines by subtype (+3).
constexpr state_table kBoxKinds{0x80131E10};

constexpr auto Obj_free_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x8010C96C, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x8010CA38, Ruin_box_init, kBox),
    PORT_LIB_FN(0x8010CBD4, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x8010D00C, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x8010D124, Ruin_box_msg_run, kBox),
    PORT_FN(0x8010D284, Ruin_box_gun_wait),
    PORT_FN(0x8010D2F4, Ruin_box_gun_fire),
    PORT_FN(0x8010D3D0, Ruin_box_gun_break),
    PORT_FN(0x8010D448, Obj_free_self),
    PORT_FN(0x8010D468, Ruin_box_has_item),
    PORT_FN(0x8010D4B4, Ruin_box_player_at),
    PORT_FN(0x8010D54C, Ruin_box_gun_damage),
    PORT_FN(0x8010D5B4, Ruin_box_offset),
    PORT_FN(0x8010D694, Ruin_box_gun_shot))
