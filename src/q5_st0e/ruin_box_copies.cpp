// q5_st0e's copies of the ruin boxes: the kinds' top routine, the set-up,
// offset point and tests, the treasure box, the message box and the box
// gun.
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The talk-zone record and the body's collision record.
constexpr ruin_box_records kBox{0x801102B0, 0x801102BC};
// The box gun's modes.
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x8011029C};
// The box kinds' routines by subtype (+3).
constexpr state_table kBoxKinds{0x80110294};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x80101224, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x801012F0, Ruin_box_init, kBox),
    PORT_LIB_FN(0x8010148C, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x801018C4, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x801019DC, Ruin_box_msg_run, kBox),
    PORT_FN(0x80101B3C, Ruin_box_gun_wait),
    PORT_FN(0x80101BAC, Ruin_box_gun_fire),
    PORT_FN(0x80101C88, Ruin_box_gun_break),
    PORT_FN(0x80101D20, Ruin_box_has_item),
    PORT_FN(0x80101D6C, Ruin_box_player_at),
    PORT_FN(0x80101E04, Ruin_box_gun_damage),
    PORT_FN(0x80101E6C, Ruin_box_offset),
    PORT_FN(0x80101F4C, Ruin_box_gun_shot))
