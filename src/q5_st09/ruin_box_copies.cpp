// q5_st09's copies of the ruin boxes: the kinds' top routine, the set-up,
// offset point and tests, the treasure box, the message box and the box
// gun.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The talk-zone record and the body's collision record.
constexpr ruin_box_records kBox{0x8011DFD8, 0x8011DFE4};
// The box gun's modes.
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x8011DFC4};
// The box kinds' routines by subtype (+3).
constexpr state_table kBoxKinds{0x8011DFBC};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The break is also known as Ruin_box_break, the release as
// Obj_release_self.
PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x80109ED4, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x80109FA0, Ruin_box_init, kBox),
    PORT_LIB_FN(0x8010A13C, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x8010A574, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x8010A68C, Ruin_box_msg_run, kBox),
    PORT_FN(0x8010A7EC, Ruin_box_gun_wait),
    PORT_FN(0x8010A85C, Ruin_box_gun_fire),
    PORT_FN(0x8010A938, Ruin_box_gun_break),
    PORT_FN(0x8010A9B0, Obj_work960_release),
    PORT_FN(0x8010A9D0, Ruin_box_has_item),
    PORT_FN(0x8010AA1C, Ruin_box_player_at),
    PORT_FN(0x8010AAB4, Ruin_box_gun_damage),
    PORT_FN(0x8010AB1C, Ruin_box_offset),
    PORT_FN(0x8010ABFC, Ruin_box_gun_shot))
