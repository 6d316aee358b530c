// q5_st17's event-scene cast: the thirteen actors, their face channels'
// starts and steps on each actor's tables and face, and the two mains over
// routine tables.
#include "src/q5_st17/st17_cast.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// Actor 4's routines (set-up, cues) and face; actor 10's (set-up, scene)
// and face; actor 13's (set-up and its scene versions) and face.
constexpr cast_actor_grid_tables kCast4Main{0x8011B648, kSt17Face1Half};
constexpr cast_actor_grid_tables kCast10Main{0x8011B844, kSt17Face3};
constexpr cast_actor_grid_tables kCast13Main{0x8011BAF4, kSt17Face3Half};

// The byte channels' starts by actor and channel.
constexpr cast_uv8_table kCast1A = kSt17Cast1Face.a, kCast1B = kSt17Cast1Face.b;
constexpr cast_uv8_table kCast2A = kSt17Cast2Face.a, kCast2B = kSt17Cast2Face.b;
constexpr cast_uv8_table kCast5A = kSt17Cast5Face.a, kCast5B = kSt17Cast5Face.b;
constexpr cast_uv8_table kCast6A = kSt17Cast6Face.a, kCast6B = kSt17Cast6Face.b;
constexpr cast_uv8_table kCast10A = kSt17Cast10Face.a, kCast10B = kSt17Cast10Face.b;
constexpr cast_uv8_table kCast11A = kSt17Cast11Face.a, kCast11B = kSt17Cast11Face.b;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_cast_copies,
    PORT_FN(0x80106B70, St17_cast1_main),
    PORT_LIB_FN(0x80106E94, Cast_uv_script8_start_a, kCast1A),
    PORT_LIB_FN(0x80106EBC, Cast_uv_script8_start_b, kCast1B),
    PORT_LIB_FN(0x80106EE4, Cast_uv_script8_step_51x55, kSt17Face1),
    PORT_FN(0x8010702C, St17_cast2_main),
    PORT_LIB_FN(0x801072E0, Cast_uv_script8_start_a, kCast2A),
    PORT_LIB_FN(0x80107308, Cast_uv_script8_start_b, kCast2B),
    PORT_LIB_FN(0x80107330, Cast_uv_script8_step_51x55, kSt17Face1),
    PORT_LIB_FN(0x80107478, St17_cast3_uv_start_a, kSt17Cast3Face),
    PORT_LIB_FN(0x80107498, St17_cast3_uv_start_b, kSt17Cast3Face),
    PORT_LIB_FN(0x801074B8, St17_cast3_uv_step, kSt17Cast3Face),
    PORT_FN(0x8010761C, St17_cast3_main),
    PORT_LIB_FN(0x8010787C, Cast_actor_state9_main, kCast4Main),
    PORT_FN(0x801078F0, St17_cast4_init),
    PORT_FN(0x80107970, St17_cast4_cues),
    PORT_LIB_FN(0x80107AA4, Cast_uv_script16_start, kSt17Cast4Scripts),
    PORT_LIB_FN(0x80107AEC, Cast_uv_script16_step_51x55_next, kSt17Face1Half),
    PORT_FN(0x80107C38, St17_cast5_main),
    PORT_LIB_FN(0x80107EA8, Cast_uv_script8_start_a, kCast5A),
    PORT_LIB_FN(0x80107ED0, Cast_uv_script8_start_b, kCast5B),
    PORT_LIB_FN(0x80107EF8, Cast_uv_script8_step_51x55, kSt17Face2),
    PORT_FN(0x80108040, St17_cast6_main),
    PORT_LIB_FN(0x8010832C, Cast_uv_script8_start_a, kCast6A),
    PORT_LIB_FN(0x80108354, Cast_uv_script8_start_b, kCast6B),
    PORT_LIB_FN(0x8010837C, Cast_uv_script8_step_51x55, kSt17Face2),
    PORT_LIB_FN(0x801084C4, St17_cast7_uv_start_a, kSt17Cast7Face),
    PORT_LIB_FN(0x801084E4, St17_cast7_uv_start_b, kSt17Cast7Face),
    PORT_LIB_FN(0x80108504, St17_cast7_uv_step, kSt17Cast7Face),
    PORT_FN(0x80108668, St17_cast7_main),
    PORT_FN(0x80108864, St17_cast8_main),
    PORT_FN(0x80108998, St17_cast9_main),
    PORT_LIB_FN(0x80108A28, Cast_actor_state8_main, kCast10Main),
    PORT_FN(0x80108B28, St17_cast10_init),
    PORT_FN(0x80108BD4, St17_cast10_run),
    PORT_LIB_FN(0x8010919C, Cast_uv_script8_start_a, kCast10A),
    PORT_LIB_FN(0x801091C4, Cast_uv_script8_start_b, kCast10B),
    PORT_LIB_FN(0x801091EC, Cast_uv_script8_step_42x64, kSt17Face3),
    PORT_FN(0x80109334, St17_cast11_main),
    PORT_LIB_FN(0x8010971C, Cast_uv_script8_start_a, kCast11A),
    PORT_LIB_FN(0x80109744, Cast_uv_script8_start_b, kCast11B),
    PORT_LIB_FN(0x8010976C, Cast_uv_script8_step_42x64, kSt17Face3),
    PORT_LIB_FN(0x801098B4, St17_cast12_uv_start_a, kSt17Cast12Face),
    PORT_LIB_FN(0x801098D4, St17_cast12_uv_start_b, kSt17Cast12Face),
    PORT_LIB_FN(0x801098F4, St17_cast12_uv_step, kSt17Cast12Face),
    PORT_FN(0x80109A58, St17_cast12_main),
    PORT_LIB_FN(0x80109CA4, Cast_actor_state9_main, kCast13Main),
    PORT_FN(0x80109D18, St17_cast13_init),
    PORT_FN(0x80109E5C, St17_cast13_cue_a),
    PORT_FN(0x80109F28, St17_cast13_cue_b),
    PORT_FN(0x80109FD4, St17_cast13_cue_c),
    PORT_FN(0x8010A04C, St17_cast13_cue_d),
    PORT_FN(0x8010A168, St17_cast13_cue_e),
    PORT_FN(0x8010A1B4, St17_cast13_cue_f),
    PORT_LIB_FN(0x8010A364, Cast_uv_script16_start2, kSt17Cast13Scripts),
    PORT_LIB_FN(0x8010A3A8, Cast_uv_script16_step_42x64, kSt17Face3Half))
