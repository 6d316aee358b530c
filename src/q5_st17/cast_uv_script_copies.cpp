// q5_st17's copies of the two global byte cell scripts that feed the
// player's cell bytes.
#include "src/stage_common/field/cast_uv_scripts.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The block: the two script words, then the cell, copy and index bytes of
// each channel.
constexpr cast_uv_face_block kBlock{0x80122B70, 0x80122B68};
// The channels' script tables.
constexpr cast_uv_global_tables kGlobal{0x801219B0, 0x801219BC, kBlock};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(cast_uv_script_copies,
    PORT_LIB_FN(0x80117AA4, Cast_uv_global_start, kGlobal),
    PORT_LIB_FN(0x80117B08, Cast_uv_global_step, kBlock))
