// q5_st17's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The spawn records the spawns take.
constexpr spawn_record kSpawnA{0x80121AA8};
constexpr spawn_record kSpawnB{0x80122074};
constexpr spawn_record kSpawnC{0x80122060};

// The routines under the names this stage's catalogue gives them.
constexpr auto St17_seq3_rec_spawn_a = Eve_spawn_when_clear;
constexpr auto St17_seq3_rec_spawn_b = Eve_spawn_when_clear;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x801188C0, Eve_spawn_when_clear, kSpawnA),
    PORT_LIB_FN(0x80119700, St17_seq3_rec_spawn_a, kSpawnB),
    PORT_LIB_FN(0x80119738, St17_seq3_rec_spawn_b, kSpawnC))
