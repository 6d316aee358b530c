// q5_st08's copies of the stage library's field stage framework.
#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/field/field_stage.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The routine under the name this stage's tables give it.
constexpr auto Room_step_close = Map_part_trigger6;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(field_stage_copies,
    PORT_FN(0x80100708, Room_step_close),
    PORT_LIB_FN(0x80101424, Stage_map_cell_patch_at, kCellPatch),
    PORT_FN(0x80102158, Event_step_fade_wait))
