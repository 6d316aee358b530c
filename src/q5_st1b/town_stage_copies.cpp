// q5_st1b's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// Scene 1's script, camera key-frame list and seven spawn records.
constexpr scene_setup7 kScene1{0x8010DD68, 0x8010DB10, 0x8010DCF0};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80101C00, Event_scene_setup7, kScene1))
