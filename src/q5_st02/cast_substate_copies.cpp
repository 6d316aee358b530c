// q5_st02's sub-state dispatchers of the event-scene casts, each on its
// own routine table by byte +10.
#include "src/stage_common/state_dispatch.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The casts' sub-state tables.
constexpr state_table kCast1Steps{0x801076FC};
constexpr state_table kCast1Steps2{0x80107710};
constexpr state_table kCast2Steps{0x80107994};
constexpr state_table kCast2Steps2{0x801079A0};
constexpr state_table kCast2Steps3{0x801079AC};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(cast_substate_copies,
    PORT_LIB_FN(0x80102F1C, Obj_substate_dispatch, kCast1Steps),
    PORT_LIB_FN(0x8010327C, Obj_substate_dispatch, kCast1Steps2),
    PORT_LIB_FN(0x80103990, Obj_substate_dispatch, kCast2Steps),
    PORT_LIB_FN(0x80103A7C, Obj_substate_dispatch, kCast2Steps2),
    PORT_LIB_FN(0x80103CA0, Obj_substate_dispatch, kCast2Steps3))
