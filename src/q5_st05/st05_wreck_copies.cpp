// q5_st05's tumbling wreck, drive-by loop, animation-17 state and the
// release beside them.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st05/st05_wreck.h"

namespace q5_st05 {
namespace {

constexpr auto Obj_free_self = stage_common::Obj_work960_release;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;
using namespace stage_common::st05;

PORT_GAME_FILE(st05_wreck_copies,
    PORT_FN(0x801188C0, St05_wreck_tumble),
    PORT_FN(0x80118BD0, St05_drive_by_loop),
    PORT_FN(0x80118D1C, St05_anim17_state),
    PORT_FN(0x8011A7C8, Obj_free_self))
