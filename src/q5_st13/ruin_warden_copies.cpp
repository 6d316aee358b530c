// q5_st13's copy of the ruin warden: its class routine over the mode
// table, the behaviour and knock-down routines, the setters and the
// sub-state dispatcher of the knock-down.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_warden.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Bound to Obj_state_dispatch in the last row below; the shared dispatcher holds no table address
// of its own, so this constant ties it to this stage's data.
constexpr state_table kWardenModes{0x80117540};
// Starts 12 bytes before kWardenModes, which leaves room for three 4-byte words.
constexpr state_table kWardenKnockSteps{0x80117534};
// Init and main must get the same pair. The initialisers go by position, not by address: the
// second lies 12 bytes below the first, so don't sort them.
constexpr ruin_warden_tables kWarden{0x80117518, 0x8011750C};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// Rows run in ascending address order. Ruin_warden_anim_wait serves two addresses, 0x801011FC and
// 0x801017DC, so neither row is a spare duplicate.
PORT_GAME_FILE(ruin_warden_copies,
    PORT_LIB_FN(0x80100BAC, Ruin_warden_init, kWarden),
    PORT_LIB_FN(0x80100CA0, Ruin_warden_main, kWarden),
    PORT_FN(0x80100DDC, Ruin_warden_damage),
    PORT_FN(0x80100FA4, Ruin_warden_body_register),
    PORT_FN(0x8010103C, Ruin_warden_ground),
    PORT_FN(0x80101174, Ruin_warden_wake),
    PORT_FN(0x801011FC, Ruin_warden_anim_wait),
    PORT_FN(0x8010127C, Ruin_warden_walk_start),
    PORT_FN(0x801012E8, Ruin_warden_chase),
    PORT_FN(0x8010150C, Ruin_warden_slow),
    PORT_FN(0x8010160C, Obj_nop),
    PORT_FN(0x80101614, Ruin_warden_shoot),
    PORT_FN(0x80101704, Ruin_warden_aim),
    PORT_FN(0x801017DC, Ruin_warden_anim_wait),
    PORT_FN(0x8010185C, Ruin_warden_lunge),
    PORT_FN(0x801018E4, Ruin_warden_lunge_spin),
    PORT_LIB_FN(0x80101938, Obj_substate_dispatch, kWardenKnockSteps),
    PORT_FN(0x80101974, Ruin_warden_fall),
    PORT_FN(0x80101A84, Ruin_warden_getup),
    PORT_FN(0x80101ADC, Ruin_warden_getup_end),
    PORT_FN(0x80101B28, Ruin_warden_anim_switch),
    PORT_FN(0x80101B84, Ruin_warden_walk_set),
    PORT_FN(0x80101BD8, Ruin_warden_walk_reset),
    PORT_FN(0x80101BF8, Ruin_warden_slow_set),
    PORT_FN(0x80101C4C, Ruin_warden_shoot_set),
    PORT_FN(0x80101C94, Ruin_warden_attack_set),
    PORT_LIB_FN(0x80101D3C, Obj_state_dispatch, kWardenModes))
