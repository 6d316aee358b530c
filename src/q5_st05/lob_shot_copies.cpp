// q5_st05's copies of the thrown shot and its burst set-ups.
#include "src/stage_common/sprite_shots.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The thrown shot's two frame tables.
constexpr lob_shot_frames kLobShot{0x80131CC4, 0x80131CD0};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(lob_shot_copies,
    PORT_LIB_FN(0x80120560, Lob_shot_init, kLobShot),
    PORT_LIB_FN(0x80120724, Lob_shot_fly, kLobShot),
    PORT_FN(0x8012098C, Lob_shot_burst),
    PORT_FN(0x801209F8, Fx_setup_80_42),
    PORT_FN(0x80120A38, Fx_setup_83))
