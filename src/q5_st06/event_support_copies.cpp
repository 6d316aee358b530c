// q5_st06's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x80120368, Obj_collide_flags_sound))
