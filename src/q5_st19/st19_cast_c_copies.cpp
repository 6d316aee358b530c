// q5_st19's third cast actor, without face channels: its main routine,
// its states (rows of the shape it shares with the fifth) and dispatcher.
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
constexpr st19_cast_pose kAnim2{-80, -1, 600, -768, 2, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim3Walk{-80, -1, 600, 1152, 3, kPlayed, kNone, kNone, 2};
constexpr st19_cast_pose kWalkOn{-1300, K, K, K, K, kPlayed, kNone, kNone, 1};
constexpr st19_cast_pose kAnim4{-1650, -10, 650, K, 4, kHeld, kPlayed, kNone, 0};
constexpr st19_cast_pose kAnim5{-2550, K, 390, 512, 5, kHeld, kPlayed, kNone, 0};

constexpr state_table kStates{kSt19CastCStates};

// The routines under the names this stage's catalogue gives them.
constexpr auto St19_castC_pose1 = St19_cast_pose_state;
constexpr auto St19_castC_anim2 = St19_cast_pose_state;
constexpr auto St19_castC_anim3_walk = St19_cast_pose_state;
constexpr auto St19_castC_walk_on = St19_cast_pose_state;
constexpr auto St19_castC_anim4 = St19_cast_pose_state;
constexpr auto St19_castC_anim5 = St19_cast_pose_state;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_c_copies,
    PORT_LIB_FN(0x80114800, St19_castC_pose1, kPose1),
    PORT_LIB_FN(0x80114864, St19_castC_anim2, kAnim2),
    PORT_LIB_FN(0x80114920, St19_castC_anim3_walk, kAnim3Walk),
    PORT_LIB_FN(0x801149BC, St19_castC_walk_on, kWalkOn),
    PORT_LIB_FN(0x80114A38, St19_castC_anim4, kAnim4),
    PORT_LIB_FN(0x80114AEC, St19_castC_anim5, kAnim5),
    PORT_LIB_FN(0x80114BA0, Obj_state9_dispatch, kStates),
    PORT_FN(0x80114BDC, St19_castC_main))
