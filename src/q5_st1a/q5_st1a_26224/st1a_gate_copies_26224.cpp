// q5_st1a's copies of the stage library's routines beside its one-way gate,
// seal and plain leaf: the set-up and running dispatches by subtype, the
// empty routine and the release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kSetups{0x80133678};
constexpr state_table kRuns{0x80133690};

constexpr auto Obj_free_self = Obj_work80_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_gate_copies_26224,
    PORT_LIB_FN(0x80127814, Obj_state3_dispatch, kSetups),
    PORT_LIB_FN(0x80127AA8, Obj_state3_dispatch, kRuns),
    PORT_FN(0x80127F14, Obj_nop),
    PORT_FN(0x80127F1C, Obj_free_self))
