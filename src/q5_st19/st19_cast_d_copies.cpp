// q5_st19's fourth cast actor: its main routine, set-up and cue state,
// and its face script start and step.
#include <iterator>

#include "src/q5_st19/st19_cast_a.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr int32_t N = kCastANone;
constexpr int32_t K = kCastAKeep;

// Cues: {frame, animation, part byte, value, script, hold released, walk
// stopped}.
constexpr cast_a_cue kCues[] = {
    {186, 2, 0, 0, 4, false, false}, {235, N, 0, 0, 5, false, false},
    {260, 3, 0, 0, 6, false, false}, {360, N, 0, 0, 8, false, false},
    {532, N, 0, 0, 8, false, false}, {380, N, 0, 0, 7, false, false},
    {500, 4, 0, 0, N, false, false}, {600, 5, 0, 0, N, false, false},
};
constexpr cast_a_state kCueState{false, N, N, K, K, K, false, 0, 0, false,
                                 kCues, std::size(kCues), 0, kSt19CastDFaces};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castD_cues = St19_castA_state;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_d_copies,
    PORT_FN(0x80114CC0, St19_castD_main),
    PORT_FN(0x80114DAC, St19_castD_setup),
    PORT_LIB_FN(0x80114E60, St19_castD_cues, kCueState),
    PORT_LIB_FN(0x80114FC4, Cast_uv_script16_start_work, kSt19CastDFaces),
    PORT_LIB_FN(0x80115008, Cast_uv_script16_step_42x64, kSt19CastDGrid))
