// q5_st1d's copies of the room routines' step clear and the room tables'
// empty routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/room_step.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// This stage's name.
constexpr auto Room_event_word_clear = Room_step_clear;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(room_step_copies,
    PORT_FN(0x80100460, Room_event_word_clear),
    PORT_FN(0x80100674, Obj_nop),
    PORT_FN(0x8010067C, Obj_nop),
    PORT_FN(0x80100684, Obj_nop))
