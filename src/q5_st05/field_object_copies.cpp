// q5_st05's copies of the field objects' hit-clearing dispatch and grid-mover routines.
#include "src/stage_common/field_objects.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The enemy family's states by +8.
constexpr state_table kHitClearStates{0x80130AAC};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(field_object_copies,
    PORT_LIB_FN(0x8010A814, Obj_state_dispatch_hitclear, kHitClearStates),
    PORT_FN(0x80121770, Grid_mover_tilt),
    PORT_FN(0x8012A5E0, Grid_mover_not_ahead))
