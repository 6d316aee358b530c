// q5_st16's cast, the library's part: the talking actors' behaviour
// dispatchers and face channel starts, and the cast's empty routines.
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st16/st16_cast.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// These wrap the addresses declared in st16_cast.h, so a change there reaches both of actor 1's
// start entries below.
constexpr cast_uv8_table kT1ATable{kT1A}, kT1BTable{kT1B};
// Ordered A1, B1, A2, B2 like the entries below, whereas the header declares both A tables first.
constexpr cast_uv8_table kT2A1Table{kT2A1}, kT2B1Table{kT2B1}, kT2A2Table{kT2A2}, kT2B2Table{kT2B2};
constexpr state_table kTalker1Behaviours{0x80103BAC};
constexpr state_table kTalker2Behaviours{0x80103C5C};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

// Several addresses share one routine, and only the bound table tells them apart:
// Obj_state9_dispatch takes kTalker1Behaviours at 0x80101264 but kTalker2Behaviours at 0x80101CE8,
// so swapping tables would give one actor the other's behaviours.
PORT_GAME_FILE(st16_cast_copies,
    PORT_FN(0x80100F60, Obj_nop),
    PORT_FN(0x801010CC, Obj_nop),
    PORT_LIB_FN(0x80101264, Obj_state9_dispatch, kTalker1Behaviours),
    PORT_LIB_FN(0x801014A4, Cast_uv_script8_start_a_entry, kT1ATable),
    PORT_LIB_FN(0x801014CC, Cast_uv_script8_start_b_entry, kT1BTable),
    PORT_FN(0x801017F4, Obj_nop),
    PORT_FN(0x801017FC, Obj_nop),
    PORT_FN(0x80101CE0, Obj_nop),
    PORT_LIB_FN(0x80101CE8, Obj_state9_dispatch, kTalker2Behaviours),
    PORT_LIB_FN(0x80101F34, Cast_uv_script8_start_a_entry, kT2A1Table),
    PORT_LIB_FN(0x80101F5C, Cast_uv_script8_start_b_entry, kT2B1Table),
    PORT_LIB_FN(0x80101F84, Cast_uv_script8_start_a_entry, kT2A2Table),
    PORT_LIB_FN(0x80101FAC, Cast_uv_script8_start_b_entry, kT2B2Table))
