// q5_st02's event-scene cast: the common rows of its casts (the last two
// animation starts, the empty steps and cast 3's behaviour dispatcher).
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st02/st02_cast.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st02 {
namespace {

using namespace stage_common;
using enum cast_step_until;

constexpr state_table kCast3Behaviours{0x80107AAC};
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim8{8};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_cast_copies,
    PORT_FN(0x80102F14, Obj_nop),
    PORT_FN(0x80103274, Obj_nop),
    PORT_FN(0x8010388C, Obj_nop),
    PORT_FN(0x80103988, Obj_nop),
    PORT_FN(0x80103A74, Obj_nop),
    PORT_LIB_FN(0x80103B50, Cast_anim_start, kAnim7),
    PORT_LIB_FN(0x80103B9C, Cast_anim_start, kAnim8),
    PORT_FN(0x80103C98, Obj_nop),
    PORT_LIB_FN(0x801040D8, Obj_state9_dispatch2, kCast3Behaviours))
