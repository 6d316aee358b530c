// q5_st19's second cast actor (byte face channels on the 51 x 55 grid):
// its main routine over its cue table, its states (rows of the shape it
// shares with the fifth), dispatcher and face channel starts and step.
#include <iterator>

#include "src/stage_common/cast_uv8_start.h"
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr int32_t K = kSt19CastKeep;
constexpr st19_pose kNone = st19_pose::none, kHeld = st19_pose::held,
                    kPlayed = st19_pose::played;

// States: {x, y, z, heading, animation, steps 0-1, step 2, later steps, walk}.
constexpr st19_cast_pose kPose1{K, K, K, -1536, 1, kHeld, kHeld, kHeld, 0};
constexpr st19_cast_pose kAnim2{-90, -35, 340, -448, 2, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim3{-30, -1, 290, -512, 3, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim4{-30, -1, 290, -960, 4, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim5{-30, -1, 290, 1024, 5, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim6Walk{-30, -1, 290, K, 6, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1200, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim7{K, K, K, K, 7, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim8{K, K, K, K, 8, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim9{K, K, K, K, 9, kPlayed, kNone, kNone, 0};

constexpr state_table kStates{0x80119D20};
constexpr cast_uv8_table kScriptsA{0x80119CCC};
constexpr cast_uv8_table kScriptsB{0x80119D00};
// Byte scripts holding on 126, 51 x 55 cells in 5 columns, on parts 15/16
// and 17/18.
constexpr cast_uv_grid kGrid{126, 51, 55, 5, 0x0010000F, 0x00120011};

// Face cues: {cut, frame, script A, script B}.
constexpr int32_t X = kSt19NoScript;
constexpr st19_face_cue kFaceCues[] = {
    {0, 1, 0, 0},    {7, 1, 1, X},    {7, 20, 2, 1},   {9, 1, 3, X},    {9, 24, 4, X},
    {9, 32, 12, X},  {11, 1, 5, 3},   {11, 20, 5, X},  {11, 50, 5, X},  {12, 1, 5, 3},
    {12, 50, 5, X},  {12, 140, 7, X}, {14, 1, 8, 4},   {14, 10, 9, 5},  {16, 10, 10, 2},
    {16, 41, 10, 2}, {16, 50, 10, X}, {16, 70, 10, 7}, {17, 1, 11, 6},
};
constexpr st19_face_cast kCast{kStates.table, kScriptsA, kScriptsB, 0,
                               kFaceCues, std::size(kFaceCues), kGrid};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castB_pose1 = St19_cast_pose_state;
constexpr auto St19_castB_anim2 = St19_cast_pose_state;
constexpr auto St19_castB_anim3 = St19_cast_pose_state;
constexpr auto St19_castB_anim4 = St19_cast_pose_state;
constexpr auto St19_castB_anim5 = St19_cast_pose_state;
constexpr auto St19_castB_anim6_walk = St19_cast_pose_state;
constexpr auto St19_castB_walk_on = St19_cast_pose_state;
constexpr auto St19_castB_anim7 = St19_cast_pose_state;
constexpr auto St19_castB_anim8 = St19_cast_pose_state;
constexpr auto St19_castB_anim9 = St19_cast_pose_state;
constexpr auto St19_castB_main = St19_cast_face_main;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_b_copies,
    PORT_LIB_FN(0x80113B78, St19_castB_pose1, kPose1),
    PORT_LIB_FN(0x80113C30, St19_castB_anim2, kAnim2),
    PORT_LIB_FN(0x80113CEC, St19_castB_anim3, kAnim3),
    PORT_LIB_FN(0x80113D78, St19_castB_anim4, kAnim4),
    PORT_LIB_FN(0x80113E04, St19_castB_anim5, kAnim5),
    PORT_LIB_FN(0x80113E90, St19_castB_anim6_walk, kAnim6Walk),
    PORT_LIB_FN(0x80113F24, St19_castB_walk_on, kWalkOn),
    PORT_LIB_FN(0x80113FA0, St19_castB_anim7, kAnim7),
    PORT_LIB_FN(0x8011400C, St19_castB_anim8, kAnim8),
    PORT_LIB_FN(0x80114078, St19_castB_anim9, kAnim9),
    PORT_FN(0x801140E4, St19_castB_anim10_11),
    PORT_LIB_FN(0x801141B8, Obj_state9_dispatch, kStates),
    PORT_LIB_FN(0x801141F4, St19_castB_main, kCast),
    PORT_LIB_FN(0x80114668, Cast_uv_script8_start_a_entry, kScriptsA),
    PORT_LIB_FN(0x80114690, Cast_uv_script8_start_b_entry, kScriptsB),
    PORT_LIB_FN(0x801146B8, Cast_uv_script8_step_51x55, kGrid))
