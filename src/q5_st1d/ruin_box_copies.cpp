// q5_st1d's copies of the ruin boxes: the kinds' top routine, the set-up,
// offset point and tests, the treasure box, the message box and the box
// gun.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The talk-zone record and the body's collision record.
constexpr ruin_box_records kBox{0x801155E0, 0x801155EC};
// The box gun's modes.
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x801155CC};
// The box kinds' routines by subtype (+3).
constexpr state_table kBoxKinds{0x801155C4};

// This stage's name of the gun's volley.
constexpr auto Ruin_box_gun_volley = Ruin_box_gun_fire;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x80112FD0, Obj_state3_main_shadow, kBoxKinds),
    PORT_LIB_FN(0x8011309C, Ruin_box_init, kBox),
    PORT_LIB_FN(0x80113238, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x80113670, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x80113788, Ruin_box_msg_run, kBox),
    PORT_FN(0x801138E8, Ruin_box_gun_wait),
    PORT_FN(0x80113958, Ruin_box_gun_volley),
    PORT_FN(0x80113A34, Ruin_box_gun_break),
    PORT_FN(0x80113AAC, Obj_work960_release),
    PORT_FN(0x80113ACC, Ruin_box_has_item),
    PORT_FN(0x80113B18, Ruin_box_player_at),
    PORT_FN(0x80113BB0, Ruin_box_gun_damage),
    PORT_FN(0x80113C18, Ruin_box_offset),
    PORT_FN(0x80113CF8, Ruin_box_gun_shot))
