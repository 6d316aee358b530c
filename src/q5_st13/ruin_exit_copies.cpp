// q5_st13's exit scene to the main gate, its set-up and script steps.
#include "src/stage_common/ruin_exit.h"
#include "src/stage_common/event_room_start.h"

namespace q5_st13 {
namespace {

constexpr auto Stage_nop = stage_common::Event_room_nop;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;
using namespace stage_common::ruin_exit;

PORT_GAME_FILE(ruin_exit_copies,
    PORT_FN(0x801138B8, Stage_nop),
    PORT_ROW(0x801138C0, St13_weapon_stow_step, Ruin_exit_weapon_stow_step),
    PORT_ROW(0x80113910, St13_player_cells_step, Ruin_exit_player_cells_step),
    PORT_ROW(0x80113958, St13_exit_scene_set, Ruin_exit_scene_set),
    PORT_ROW(0x801139E8, St13_exit_sequence, Ruin_exit_sequence))
