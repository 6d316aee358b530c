// q5_st17's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The spawn records the spawns take.
constexpr spawn_record kSpawnA{0x80121AA8};
constexpr spawn_record kSpawnB{0x80122074};
constexpr spawn_record kSpawnC{0x80122060};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x801188C0, Eve_spawn_when_clear, kSpawnA),
    PORT_LIB_FN(0x80119700, Eve_spawn_when_clear, kSpawnB),
    PORT_LIB_FN(0x80119738, Eve_spawn_when_clear, kSpawnC))
