// q5_st17's head, the library's part: the empty room routines, the model
// actor and the behaviour dispatcher.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/cast_uv_scripts.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The simple animated model actor is the library's model actor.
constexpr auto Anim_actor_main = Cast_model_actor_main;
// The behaviour routines of the head's objects.
constexpr state_table kHeadBehaviours{0x8011AEE4};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_rooms_copies,
    PORT_FN(0x80100704, Obj_nop),
    PORT_FN(0x80100760, Obj_nop),
    PORT_FN(0x80100768, Obj_nop),
    PORT_FN(0x80100770, Obj_nop),
    PORT_FN(0x80100828, Anim_actor_main),
    PORT_LIB_FN(0x8010093C, Obj_state9_dispatch, kHeadBehaviours))
