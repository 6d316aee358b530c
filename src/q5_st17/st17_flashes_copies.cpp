// q5_st17's own small effects: the smoke puff, the four blast emitters, the
// joint flash with its screen flash, and the spark burst with its state
// dispatcher.
#include "src/q5_st17/st17_flashes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The spark burst's states by +8.
constexpr state_table kBurstStates{0x8011C2B0};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_flashes_copies,
    PORT_FN(0x801130C4, St17_puff_step),
    PORT_FN(0x80113234, St17_fx41_emitter_ypos),
    PORT_FN(0x8011338C, St17_fx41_emitter_xneg),
    PORT_FN(0x80113528, St17_fx41_emitter_xpos),
    PORT_FN(0x801136C4, St17_fx41_emitter_zneg),
    PORT_FN(0x80113894, St17_joint_flash_init),
    PORT_FN(0x80113A70, St17_joint_flash_wait),
    PORT_FN(0x80113A9C, St17_joint_flash_screen),
    PORT_FN(0x80113AF4, St17_joint_flash_anim),
    PORT_FN(0x80113BA4, St17_joint_flash_end),
    PORT_LIB_FN(0x80113BE0, Obj_state_dispatch, kBurstStates),
    PORT_FN(0x80113C1C, St17_burst_init),
    PORT_FN(0x80113C84, St17_burst_wait),
    PORT_FN(0x80113EC8, St17_burst_flash),
    PORT_FN(0x80113FBC, St17_burst_fade),
    PORT_FN(0x80114060, St17_burst_sparks_draw),
    PORT_FN(0x80114250, St17_screen_flash_draw))
