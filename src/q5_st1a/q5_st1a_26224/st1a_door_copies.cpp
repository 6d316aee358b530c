// q5_st1a's copies of the stage library's routines beside its sliding doors:
// the set-up and running dispatches by subtype and the release of a door's
// work.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kSetups{0x801335DC};
constexpr state_table kRuns{0x801335FC};

constexpr auto Obj_free_self = Obj_work80_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_door_copies,
    PORT_LIB_FN(0x80126514, Obj_state3_dispatch, kSetups),
    PORT_LIB_FN(0x801268D8, Obj_state3_dispatch, kRuns),
    PORT_FN(0x80127380, Obj_free_self))
