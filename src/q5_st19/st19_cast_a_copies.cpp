// q5_st19's first cast actor: its main routine, set-up and states, each
// state a row of its placement, its cues on the event step's frames and
// its walk; its face script start and step.
#include <iterator>

#include "src/q5_st19/st19_cast_a.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr int32_t N = kCastANone;
constexpr int32_t K = kCastAKeep;
// The two part-cell bytes the states write.
constexpr uint32_t kPartA = 264, kPartB = 276;

// Cues: {frame, animation, part byte, value, face pair, hold released,
// walk stopped}.
constexpr cast_a_cue kWalkInCues[] = {{155, 3, 0, 0, N, false, false},
                                      {90, N, 0, 0, 1, false, true}};
constexpr cast_a_cue kAnim4Cues[] = {{10, N, 0, 0, 8, false, false},
                                     {22, N, 0, 0, 7, false, false}};
constexpr cast_a_cue kAnim5Cues[] = {{10, N, 0, 0, 8, false, false}};
constexpr cast_a_cue kCues11To14[] = {
    {5, N, 0, 0, 11, false, false},  {40, N, 0, 0, 11, false, false},
    {20, N, 0, 0, 12, false, false}, {90, N, 0, 0, 13, false, false},
    {105, N, 0, 0, 14, false, false}};
constexpr cast_a_cue kAnim6Cues[] = {{10, N, 0, 0, 15, false, false},
                                     {30, N, 0, 0, 15, false, false}};
constexpr cast_a_cue kCues17[] = {{1, N, 0, 0, 17, false, false},
                                  {30, N, 0, 0, 17, false, false},
                                  {50, N, 0, 0, 17, false, false},
                                  {80, N, 0, 0, 17, false, false}};
constexpr cast_a_cue kAnim7Cues[] = {{5, N, 0, 0, 19, false, false},
                                     {60, N, 0, 0, 18, false, false}};
constexpr cast_a_cue kAnim8Cues[] = {{30, N, 0, 0, 21, false, false},
                                     {135, N, 0, 0, 22, false, false},
                                     {140, N, 0, 0, 23, false, false},
                                     {150, N, 0, 0, 23, false, false}};
constexpr cast_a_cue kAnim9Cues[] = {{10, N, 0, 0, 25, false, false},
                                     {105, N, 0, 0, 25, false, false},
                                     {80, N, 0, 0, 26, false, false},
                                     {170, N, 0, 0, 24, false, false}};
constexpr cast_a_cue kAnim10Cues[] = {{105, N, 0, 0, 24, false, false},
                                      {10, 10, 0, 0, 25, false, false}};
constexpr cast_a_cue kAnim11Cues[] = {{200, N, 0, 0, 29, false, false},
                                      {170, N, 0, 0, 28, false, false},
                                      {155, 11, kPartB, 20, 27, true, false}};

#define CUES(list) list, std::size(list)
// States: {placed, animation, pair, heading, x, z, y 0, part byte, value,
// walk counted, cues, walk step}.
constexpr cast_a_state kWalkIn{false, N, N, K, K, K, false, 0, 0, false, CUES(kWalkInCues), 3};
constexpr cast_a_state kAnim4{true, 4, 4, 1024, -100, 100, false, kPartA, 19, false, CUES(kAnim4Cues), 0};
constexpr cast_a_state kAnim5{true, 5, 7, K, K, K, false, kPartA, 4, false, CUES(kAnim5Cues), 0};
constexpr cast_a_state kCues11_14{false, N, N, K, K, K, false, 0, 0, false, CUES(kCues11To14), 0};
constexpr cast_a_state kAnim6{true, 6, N, K, K, K, false, 0, 0, false, CUES(kAnim6Cues), 0};
constexpr cast_a_state kCues17State{false, N, N, K, K, K, false, 0, 0, false, CUES(kCues17), 0};
constexpr cast_a_state kAnim7{true, 7, 18, K, K, K, false, 0, 0, false, CUES(kAnim7Cues), 0};
constexpr cast_a_state kAnim8{true, 8, 20, K, K, K, false, 0, 0, false, CUES(kAnim8Cues), 0};
constexpr cast_a_state kPlaceZ300{true, N, N, K, K, 300, false, 0, 0, false, nullptr, 0, 0};
constexpr cast_a_state kAnim9{true, 9, 24, K, K, 100, false, 0, 0, false, CUES(kAnim9Cues), 0};
constexpr cast_a_state kAnim10At10{false, N, N, K, K, K, false, 0, 0, false, CUES(kAnim10Cues), 0};
constexpr cast_a_state kAnim11At155{false, N, N, K, K, K, false, 0, 0, false, CUES(kAnim11Cues), 0};
constexpr cast_a_state kWalkFast{true, 1, 31, 0, 60, 150, true, kPartB, 7, true, nullptr, 0, 8};
#undef CUES

// The face scripts' tables, A and B.
constexpr cast_uv_script16_tables kFaceScripts = kSt19CastAFaces;

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castA_walk_in = St19_castA_state;
constexpr auto St19_castA_anim4 = St19_castA_state;
constexpr auto St19_castA_anim5 = St19_castA_state;
constexpr auto St19_castA_cues_11_14 = St19_castA_state;
constexpr auto St19_castA_anim6 = St19_castA_state;
constexpr auto St19_castA_cues_17 = St19_castA_state;
constexpr auto St19_castA_anim7 = St19_castA_state;
constexpr auto St19_castA_anim8 = St19_castA_state;
constexpr auto St19_castA_place_z300 = St19_castA_state;
constexpr auto St19_castA_anim9 = St19_castA_state;
constexpr auto St19_castA_anim10_at_10 = St19_castA_state;
constexpr auto St19_castA_anim11_at_155 = St19_castA_state;
constexpr auto St19_castA_walk_fast = St19_castA_state;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_a_copies,
    PORT_FN(0x80113048, St19_castA_main),
    PORT_FN(0x80113134, St19_castA_setup),
    PORT_LIB_FN(0x801131F0, St19_castA_walk_in, kWalkIn),
    PORT_LIB_FN(0x8011327C, St19_castA_anim4, kAnim4),
    PORT_LIB_FN(0x80113350, St19_castA_anim5, kAnim5),
    PORT_LIB_FN(0x801133E0, St19_castA_cues_11_14, kCues11_14),
    PORT_LIB_FN(0x80113460, St19_castA_anim6, kAnim6),
    PORT_LIB_FN(0x801134E4, St19_castA_cues_17, kCues17State),
    PORT_LIB_FN(0x80113548, St19_castA_anim7, kAnim7),
    PORT_LIB_FN(0x801135FC, St19_castA_anim8, kAnim8),
    PORT_LIB_FN(0x801136DC, St19_castA_place_z300, kPlaceZ300),
    PORT_LIB_FN(0x80113708, St19_castA_anim9, kAnim9),
    PORT_LIB_FN(0x801137F0, St19_castA_anim10_at_10, kAnim10At10),
    PORT_LIB_FN(0x80113874, St19_castA_anim11_at_155, kAnim11At155),
    PORT_LIB_FN(0x80113930, St19_castA_walk_fast, kWalkFast),
    PORT_LIB_FN(0x801139E4, Cast_uv_script16_start_work, kFaceScripts),
    PORT_LIB_FN(0x80113A2C, Cast_uv_script16_step_51x55_next, kSt19CastAGrid))
