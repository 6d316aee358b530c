// q5_st09's copy of the breakable ruin block, its frame on the stage's own
// tables among them.
#include "src/stage_common/ruin_breakable.h"
#include "src/stage_common/ruin_members.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The mode table by +8, the stage's per-frame routine (mode 1), the growth
// vector shared by the stage's blocks.
constexpr uint32_t kBreakableMain = 0x80118C3C;
constexpr breakable_tables kBreakable{0x8011E4D8, kBreakableMain, 0x8011E4FC};
// The block's behaviours, then its hit-volume flags and attack words by
// subtype >> 4.
constexpr breakable_frame_tables kBlockFrame{0x8011E4E4, 0x8011E4F4, 0x8011E4EC};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(ruin_breakable_copies,
    PORT_LIB_FN(0x80118B30, Ruin_breakable_top, kBreakable),
    PORT_LIB_FN(0x80118B7C, Ruin_breakable_init, kBreakable),
    PORT_LIB_FN(0x80118C3C, Ruin_breakable_main, kBlockFrame),
    PORT_FN(0x80118D98, Obj_work80_release),
    PORT_FN(0x80118DB8, Obj_nop),
    PORT_LIB_FN(0x80118DC0, Ruin_breakable_break, kBreakable),
    PORT_FN(0x80118FC0, Ruin_breakable_hit))
