// q5_st10's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The spawn group of the first one-shot room routine.
constexpr spawn_group kHutGroup{0x8011005C};

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x80100840, Map_part_trigger3, kHutGroup))
