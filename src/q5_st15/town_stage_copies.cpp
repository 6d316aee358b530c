// q5_st15's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The scene's script, camera key-frame list and seven spawn records.
constexpr scene_setup7 kScene{0x80102A78, 0x801027B8, 0x80102A00};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80100A84, Event_scene_setup7, kScene))
