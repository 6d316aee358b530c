// q5_st12's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The spawn group of the first counting one-shot room routine.
constexpr spawn_group kGateGroup{0x80108798};

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80100468, Map_part_trigger4, kGateGroup))
