// q5_st0d's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// A talking figure's talk steps, by +843.
constexpr state_table kTalkSteps{0x8010E3FC};
// The two scene directors' states by byte +4 of the event record.
constexpr state_table kDirectorA{0x8010C840};
constexpr state_table kDirectorB{0x8010CF54};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100DB4, Obj_state4_dispatch, kDirectorA),
    PORT_FN(0x80101110, Obj_nop),
    PORT_FN(0x801011BC, Obj_nop),
    PORT_FN(0x801011C4, Obj_nop),
    PORT_LIB_FN(0x80101608, Obj_state4_dispatch, kDirectorB),
    PORT_FN(0x80101BE0, Obj_nop),
    PORT_LIB_FN(0x80107540, Obj_state843_dispatch, kTalkSteps))
