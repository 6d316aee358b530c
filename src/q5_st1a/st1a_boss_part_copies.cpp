// q5_st1a's copies of the stage library's routines beside its boss parts:
// the top routine over the mode table, the empty routine and the release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_giant_part.h"
#include "src/q5_st1a/st1a_boss_part.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr giant_part_tables kTop{kModes, kBehaviours, 0, 0};

constexpr auto Obj_free_self = Obj_work268_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_boss_part_copies,
    PORT_LIB_FN(0x80123154, Ruin_giant_part_top, kTop),
    PORT_FN(0x8012367C, Obj_free_self),
    PORT_FN(0x8012369C, Obj_nop))
