// q5_st05's cast walker: its frame, set-up and move.
#include "src/q5_st05/st05_cast_walker.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_cast_walker_copies,
    PORT_FN(0x80110850, St05_cast_walker_main),
    PORT_FN(0x80110970, St05_cast_walker_init),
    PORT_FN(0x80110A00, St05_cast_walker_move))
