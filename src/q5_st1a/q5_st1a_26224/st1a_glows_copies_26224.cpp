// q5_st1a's copies of the stage library's routines beside its class-28
// sprite effects: the dispatchers of the glow rows, the step glow, the
// attached and the cast glow over their state tables (the subtype dispatcher
// and the puff's dispatcher are rows of ruin_family_copies_26224.cpp), with
// their releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kGlowRowStates{0x80138D94};
constexpr state_table kStepGlowStates{0x80138DA4};
constexpr state_table kAttachedGlowStates{0x80138DB0};
constexpr state_table kCastGlowStates{0x80138DBC};

constexpr auto Obj_free_self = Obj_work72_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_glows_copies_26224,
    PORT_FN(0x801295A0, Obj_free_self),
    PORT_LIB_FN(0x801295C0, Obj_state_dispatch, kGlowRowStates),
    PORT_FN(0x801296F4, Obj_free_self),
    PORT_LIB_FN(0x80129810, Obj_state_dispatch, kStepGlowStates),
    PORT_FN(0x80129A04, Obj_free_self),
    PORT_LIB_FN(0x80129A24, Obj_state_dispatch, kAttachedGlowStates),
    PORT_LIB_FN(0x80129D28, Obj_state_dispatch, kCastGlowStates))
