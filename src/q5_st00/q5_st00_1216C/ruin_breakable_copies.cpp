// q5_st00's copy of the breakable ruin block.
#include "src/stage_common/ruin_breakable.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The mode table by +8, the stage's per-frame routine (mode 1), the growth
// vector shared by the stage's blocks.
constexpr uint32_t kBreakableMain = 0x80113FEC;
constexpr breakable_tables kBreakable{0x8011CAE4, kBreakableMain, 0x8011CB08};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_breakable_copies,
    PORT_LIB_FN(0x80113EE0, Ruin_breakable_top, kBreakable),
    PORT_LIB_FN(0x80113F2C, Ruin_breakable_init, kBreakable),
    PORT_LIB_FN(0x80114170, Ruin_breakable_break, kBreakable),
    PORT_FN(0x80114370, Ruin_breakable_damage))
