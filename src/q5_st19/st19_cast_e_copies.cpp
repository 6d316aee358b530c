// q5_st19's fifth cast actor: its main routine, its states (most of them
// rows of one shape), its dispatcher and its face channel starts and step.
#include <iterator>

#include "src/stage_common/cast_uv8_start.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr int32_t K = kSt19CastKeep;
constexpr st19_pose kNone = st19_pose::none, kHeld = st19_pose::held,
                      kPlayed = st19_pose::played;

// States: {x, y, z, heading, animation, steps 0-1, step 2, later steps, walk}.
constexpr st19_cast_pose kPose1{K, K, K, -896, 1, kHeld, kHeld, kHeld, 0};
constexpr st19_cast_pose kAnim2{K, K, K, K, 2, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim3{K, K, K, -1024, 3, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim4{K, K, K, K, 4, kPlayed, kPlayed, kPlayed, 0};
constexpr st19_cast_pose kAnim11{K, K, K, -512, 11, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim12{K, K, K, K, 12, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim13{K, K, K, -768, 13, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim14{K, K, K, -768, 14, kPlayed, kNone, kNone, 0};
constexpr st19_cast_pose kAnim15Walk{K, K, K, 1152, 15, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1250, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim16{K, K, K, K, 16, kPlayed, kNone, kNone, 0};

constexpr state_table kStates{0x8011A3A8};

// Face cues: {cut, frame, script A, script B}.
constexpr int32_t X = kSt19NoScript;
constexpr st19_face_cue kFaceCues[] = {
    {0, 1, 0, X},     {0, 50, X, 0},    {0, 70, X, 0},    {0, 90, X, 0},    {0, 110, X, 0},
    {0, 130, X, 0},   {0, 150, X, 0},   {0, 210, X, 0},   {0, 230, X, 0},   {0, 250, X, 0},
    {1, 1, X, 0},     {1, 10, X, 0},    {1, 30, 2, 1},    {3, 1, 3, 2},     {4, 1, 3, 2},
    {4, 10, X, 3},    {4, 20, 4, 4},    {6, 1, 5, X},     {6, 20, X, 6},    {6, 60, X, 17},
    {6, 90, X, 17},   {6, 200, X, 18},  {6, 280, X, 18},  {6, 325, X, 19},  {6, 390, X, 20},
    {7, 1, 3, X},     {7, 5, X, 2},     {8, 1, 6, X},     {8, 5, X, 7},     {8, 20, X, 8},
    {8, 70, X, 21},   {8, 170, X, 22},  {8, 250, X, 23},  {8, 300, X, 23},  {8, 380, X, 24},
    {9, 1, 7, 9},     {9, 10, X, 10},   {9, 32, 8, 12},   {9, 50, 9, 13},   {15, 1, 7, 12},
    {15, 40, 10, 14}, {15, 70, X, 14},  {15, 110, X, 26}, {17, 1, 11, 15},  {17, 230, X, 5},
};
// Channel B starts on script 27.
constexpr st19_face_cast kCast{kStates.table, kSt19CastEScriptsA, kSt19CastEScriptsB, 27,
                               kFaceCues, std::size(kFaceCues), kSt19CastEGrid};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castE_pose1 = St19_cast_pose_state;
constexpr auto St19_castE_anim2 = St19_cast_pose_state;
constexpr auto St19_castE_anim3 = St19_cast_pose_state;
constexpr auto St19_castE_anim4 = St19_cast_pose_state;
constexpr auto St19_castE_anim11 = St19_cast_pose_state;
constexpr auto St19_castE_anim12 = St19_cast_pose_state;
constexpr auto St19_castE_anim13 = St19_cast_pose_state;
constexpr auto St19_castE_anim14 = St19_cast_pose_state;
constexpr auto St19_castE_anim15_walk = St19_cast_pose_state;
constexpr auto St19_castE_walk_on = St19_cast_pose_state;
constexpr auto St19_castE_anim16 = St19_cast_pose_state;
constexpr auto St19_castE_main = St19_cast_face_main;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_e_copies,
    PORT_LIB_FN(0x80115154, St19_castE_pose1, kPose1),
    PORT_LIB_FN(0x8011520C, St19_castE_anim2, kAnim2),
    PORT_LIB_FN(0x80115260, St19_castE_anim3, kAnim3),
    PORT_LIB_FN(0x801152BC, St19_castE_anim4, kAnim4),
    PORT_FN(0x80115310, Obj_nop),
    PORT_FN(0x80115318, Obj_nop),
    PORT_FN(0x80115320, Obj_nop),
    PORT_FN(0x80115328, St19_castE_anim_by_step),
    PORT_FN(0x801153D4, Obj_nop),
    PORT_LIB_FN(0x801153DC, St19_castE_anim11, kAnim11),
    PORT_LIB_FN(0x80115480, St19_castE_anim12, kAnim12),
    PORT_LIB_FN(0x8011551C, St19_castE_anim13, kAnim13),
    PORT_LIB_FN(0x801155C0, St19_castE_anim14, kAnim14),
    PORT_LIB_FN(0x80115634, St19_castE_anim15_walk, kAnim15Walk),
    PORT_LIB_FN(0x801156B8, St19_castE_walk_on, kWalkOn),
    PORT_FN(0x80115734, Obj_pose_refresh),
    PORT_LIB_FN(0x80115764, St19_castE_anim16, kAnim16),
    PORT_FN(0x801157D0, St19_castE_anim17_19),
    PORT_LIB_FN(0x80115888, Obj_state9_dispatch, kStates),
    PORT_LIB_FN(0x801158C4, St19_castE_main, kCast),
    PORT_LIB_FN(0x80116038, Cast_uv_script8_start_b_entry, kSt19CastEScriptsB),
    PORT_LIB_FN(0x80116060, Cast_uv_script8_start_a_entry, kSt19CastEScriptsA),
    PORT_LIB_FN(0x80116088, Cast_uv_script8_step_42x64, kSt19CastEGrid))
