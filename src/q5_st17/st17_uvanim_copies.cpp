// q5_st17's texture animators, the library's part: the streaming map's
// dispatcher and a routine-table filler.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

constexpr state_table kStreamKinds{0x8011C648};
// A routine-table filler.
constexpr auto St17_idle_c = Obj_nop;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_uvanim_copies,
    PORT_FN(0x80114D30, St17_idle_c),
    PORT_LIB_FN(0x80116930, Obj_state3_dispatch, kStreamKinds))
