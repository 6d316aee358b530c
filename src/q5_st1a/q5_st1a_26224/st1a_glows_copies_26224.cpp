// q5_st1a's class-28 sprite effects: the squash puff, the glow rows, the
// step glow, the attached and the cast glow, each behind its dispatcher
// over its state table (the subtype dispatcher and the puff's dispatcher
// are rows of ruin_family_copies_26224.cpp), with their releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_glows.h"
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
    PORT_FN(0x8012941C, St1a_squash_puff_init),
    PORT_FN(0x80129544, St1a_squash_puff_step),
    PORT_FN(0x801295A0, Obj_free_self),
    PORT_LIB_FN(0x801295C0, Obj_state_dispatch, kGlowRowStates),
    PORT_FN(0x801295FC, St1a_glow_rows_init),
    PORT_FN(0x80129648, St1a_glow_rows_wait),
    PORT_FN(0x80129670, St1a_glow_rows_sink),
    PORT_FN(0x801296F4, Obj_free_self),
    PORT_FN(0x80129714, St1a_glow_rows_draw),
    PORT_LIB_FN(0x80129810, Obj_state_dispatch, kStepGlowStates),
    PORT_FN(0x8012984C, St1a_step_glow_init),
    PORT_FN(0x80129990, St1a_step_glow_step),
    PORT_FN(0x80129A04, Obj_free_self),
    PORT_LIB_FN(0x80129A24, Obj_state_dispatch, kAttachedGlowStates),
    PORT_FN(0x80129A60, St1a_attached_glow_init),
    PORT_FN(0x80129AE0, St1a_attached_glow_follow),
    PORT_FN(0x80129B7C, St1a_attached_glow_fade),
    PORT_FN(0x80129BD8, St1a_attached_glow_place),
    PORT_LIB_FN(0x80129D28, Obj_state_dispatch, kCastGlowStates),
    PORT_FN(0x80129D64, St1a_cast_glow_init),
    PORT_FN(0x80129DCC, St1a_cast_glow_follow),
    PORT_FN(0x80129E68, St1a_cast_glow_fade),
    PORT_FN(0x80129EC4, St1a_cast_glow_place))
