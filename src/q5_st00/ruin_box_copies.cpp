// q5_st00's copies of the ruin boxes: the set-up, offset point and tests,
// the treasure box and the box gun.
#include "src/stage_common/ruin_box.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The talk-zone record and the body's collision record.
constexpr ruin_box_records kBox{0x8011C03C, 0x8011C048};
// The box gun's modes (closed, resting, -, firing, broken).
constexpr ruin_box_gun_tables kBoxGun{kBox, 0x8011C028};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_box_copies,
    PORT_LIB_FN(0x80106974, Ruin_box_init, kBox),
    PORT_LIB_FN(0x80106B10, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x80106F48, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x80107060, Ruin_box_msg_run, kBox),
    PORT_FN(0x801071C0, Ruin_box_gun_wait),
    PORT_FN(0x80107230, Ruin_box_gun_fire),
    PORT_FN(0x8010730C, Ruin_box_gun_break),
    PORT_FN(0x801073A4, Ruin_box_has_item),
    PORT_FN(0x801073F0, Ruin_box_player_at),
    PORT_FN(0x80107488, Ruin_box_gun_damage),
    PORT_FN(0x801074F0, Ruin_box_offset),
    PORT_FN(0x801075D0, Ruin_box_gun_shot))
