// q5_st13's copy of the ruin warden's stream and its puffs.
#include "src/stage_common/warden_stream.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The puffs' texture cells and the parameter record of their queries.
constexpr warden_stream_tables kStream{0x80117644, 0x80117654};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(warden_stream_copies,
    PORT_FN(0x80101D78, Ruin_warden_stream_init),
    PORT_FN(0x80101E4C, Ruin_warden_stream_emit),
    PORT_FN(0x80101F30, Ruin_warden_stream_end),
    PORT_LIB_FN(0x80104B68, Ruin_warden_puff_init, kStream),
    PORT_LIB_FN(0x80104C9C, Ruin_warden_puff_main, kStream),
    PORT_FN(0x80104F10, Ruin_warden_puff_end))
