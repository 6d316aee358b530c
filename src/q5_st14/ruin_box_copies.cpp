// q5_st14's copies of the ruin boxes: the kinds' top routine, the set-up,
// offset point and tests, the treasure box and the box gun.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The talk-zone record and the body's collision record.
constexpr ruin_box_records kBox{0x80115B10, 0x80115B1C};
// The box gun's modes.
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x80115AFC};
// The box kinds' routines by subtype (+3).
constexpr state_table kBoxKinds{0x80115AF4};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x80108028, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x801080F4, Ruin_box_init, kBox),
    PORT_LIB_FN(0x80108290, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x801086C8, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x801087E0, Ruin_box_msg_run, kBox),
    PORT_FN(0x80108940, Ruin_box_gun_wait),
    PORT_FN(0x801089B0, Ruin_box_gun_fire),
    PORT_FN(0x80108A8C, Ruin_box_gun_break),
    PORT_FN(0x80108B04, Obj_work960_release),
    PORT_FN(0x80108B24, Ruin_box_has_item),
    PORT_FN(0x80108B70, Ruin_box_player_at),
    PORT_FN(0x80108C08, Ruin_box_gun_damage),
    PORT_FN(0x80108C70, Ruin_box_offset),
    PORT_FN(0x80108D50, Ruin_box_gun_shot))
