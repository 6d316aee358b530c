// q5_st0e's pick-up pieces and the drop block that leaves the third.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_drop_block.h"
#include "src/q5_st0e/st0e_piece.h"

using namespace stage_common;
using namespace stage_common::st0e;

namespace q5_st0e {
namespace {

constexpr auto Ruin_piece_free = Obj_work268_release;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_pieces_copies,
    PORT_FN(0x80102064, Drop_block_main),
    PORT_FN(0x80102104, Drop_block_init),
    PORT_FN(0x801021D4, Drop_block_run),
    PORT_FN(0x80102518, Drop_block_free),
    PORT_FN(0x80108CB4, Ruin_piece_main),
    PORT_FN(0x80108D30, Ruin_piece_init),
    PORT_FN(0x80108E00, Ruin_piece_run),
    PORT_FN(0x80109038, Ruin_piece_free))
