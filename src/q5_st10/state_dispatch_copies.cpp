// q5_st10's own event talker and emitting model object.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st10/st10_emitter.h"
#include "src/q5_st10/st10_talker.h"
#include "src/stage_common/state_dispatch.h"

using namespace stage_common;
using namespace stage_common::st10;

namespace q5_st10 {
namespace {

// The talker's states by +8.
constexpr state_table kTalkerStates{0x8011465C};
// The stage's names for the routines the talker's rows reach.
constexpr auto Obj_release_self = Obj_work960_release;
constexpr auto St10_talker_check = St10_talker_talk;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_talker_copies,
    PORT_LIB_FN(0x80104D48, Obj_state_dispatch, kTalkerStates),
    PORT_FN(0x80104D84, St10_talker_init),
    PORT_FN(0x80104EC4, St10_talker_main),
    PORT_FN(0x80105068, Obj_release_self),
    PORT_FN(0x80105088, St10_talker_home),
    PORT_FN(0x801051A0, St10_talker_attend),
    PORT_FN(0x80105360, St10_talker_check),
    PORT_FN(0x8010ACA4, St10_emitter_init),
    PORT_FN(0x8010AD74, St10_emitter_main),
    PORT_FN(0x8010AE98, St10_emitter_puff))
