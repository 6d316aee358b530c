// q5_st1a's copies of the stage library's routines beside its event scripts:
// the dispatchers over their tables, the release and the 80-byte object
// start.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/lake_battle.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kStates{0x801396C4};
constexpr state_table kSubtypes{0x801396CC};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_event_copies_26224,
    PORT_LIB_FN(0x8012B8E4, Obj_state_dispatch, kStates),
    PORT_LIB_FN(0x8012B920, Obj_state3_dispatch, kSubtypes),
    PORT_FN(0x8012B95C, Eve_work_release),
    PORT_FN(0x8012C2EC, Eve_obj80_start))
