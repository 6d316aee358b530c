// q5_st14's texture flow (its dispatcher and the VRAM block mover) and the
// event work's placement start.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/tex_anim.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The flow's states (+8): set-up, move; its records by +3.
constexpr state_table kFlowStates{0x801161EC};
constexpr drawmove_table kFlowRecords{0x801161B0};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(tex_flow_copies,
    PORT_LIB_FN(0x80112810, Obj_state_dispatch, kFlowStates),
    PORT_FN(0x8011284C, Obj_drawmove_init),
    PORT_LIB_FN(0x80112868, Obj_drawmove_set4, kFlowRecords),
    PORT_FN(0x80113338, Eve_obj80_start))
