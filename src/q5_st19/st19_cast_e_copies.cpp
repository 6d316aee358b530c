// q5_st19's fifth cast actor: its main routine, its states (most of them
// rows of one shape), its dispatcher and its face channel starts and step.
#include "src/stage_common/cast_uv8_start.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/st19_cast_e.h"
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

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_e_copies,
    PORT_LIB_FN(0x80115154, St19_cast_pose_state, kPose1),
    PORT_LIB_FN(0x8011520C, St19_cast_pose_state, kAnim2),
    PORT_LIB_FN(0x80115260, St19_cast_pose_state, kAnim3),
    PORT_LIB_FN(0x801152BC, St19_cast_pose_state, kAnim4),
    PORT_FN(0x80115310, Obj_nop),
    PORT_FN(0x80115318, Obj_nop),
    PORT_FN(0x80115320, Obj_nop),
    PORT_FN(0x80115328, St19_castE_anim_by_step),
    PORT_FN(0x801153D4, Obj_nop),
    PORT_LIB_FN(0x801153DC, St19_cast_pose_state, kAnim11),
    PORT_LIB_FN(0x80115480, St19_cast_pose_state, kAnim12),
    PORT_LIB_FN(0x8011551C, St19_cast_pose_state, kAnim13),
    PORT_LIB_FN(0x801155C0, St19_cast_pose_state, kAnim14),
    PORT_LIB_FN(0x80115634, St19_cast_pose_state, kAnim15Walk),
    PORT_LIB_FN(0x801156B8, St19_cast_pose_state, kWalkOn),
    PORT_FN(0x80115734, Obj_pose_refresh),
    PORT_LIB_FN(0x80115764, St19_cast_pose_state, kAnim16),
    PORT_FN(0x801157D0, St19_castE_anim17_19),
    PORT_LIB_FN(0x80115888, Obj_state9_dispatch, kStates),
    PORT_FN(0x801158C4, St19_castE_main),
    PORT_LIB_FN(0x80116038, Cast_uv_script8_start_b_entry, kSt19CastEScriptsB),
    PORT_LIB_FN(0x80116060, Cast_uv_script8_start_a_entry, kSt19CastEScriptsA),
    PORT_LIB_FN(0x80116088, Cast_uv_script8_step_42x64, kSt19CastEGrid))
