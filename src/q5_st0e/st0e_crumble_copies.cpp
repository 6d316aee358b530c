// q5_st0e's collapsing floor slab: the empty routine after its second
// dispatcher, the state of a collapsed slab. Its other routines are the
// library's crumbling block (ruin_gimmick_copies.cpp).
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

namespace q5_st0e {
namespace {

constexpr auto Empty_routine = Obj_nop;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_crumble_copies,
    PORT_FN(0x8010B1A0, Empty_routine))
