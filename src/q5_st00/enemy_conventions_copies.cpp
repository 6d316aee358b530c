// q5_st00's copies of the stage library's routine shapes.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The first event cast actor's animation-23 pair: start, then wait.
constexpr step_pair kCastAnim23{0x8010CF0C, 0x8010CF60};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80104524, Obj_nop),  // the circling flyer's empty step
    PORT_LIB_FN(0x8010CFF8, Step_pair_select, kCastAnim23))
