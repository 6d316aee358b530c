// q5_st07's block puppet, its face block routines and the dispatcher
// before them.
#include "src/q5_st07/st07_block_puppet.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The block puppet's class routines by +8.
constexpr state_table kBlockPuppetSteps{0x80106908};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_block_puppet_copies,
    PORT_LIB_FN(0x80103810, Obj_state_dispatch, kBlockPuppetSteps),
    PORT_FN(0x8010384C, St07_block_puppet_main),
    PORT_FN(0x80103A24, St07_cell_block_start),
    PORT_FN(0x80103A6C, St07_cell_block_step))
