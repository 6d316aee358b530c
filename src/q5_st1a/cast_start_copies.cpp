// q5_st1a's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The spawn records the spawns take.
constexpr spawn_record kSpawn{0x80130610};

// The routines under the names this stage's catalogue gives them.
constexpr auto Event_step_spawn = Eve_spawn_when_clear;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80105DA0, Event_step_spawn, kSpawn))
