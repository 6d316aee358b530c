// q5_st03's copy of the Drifter.
#include "src/stage_common/drifter.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// States by +8, behaviours by +9 and the collision data.
constexpr drifter_tables kDrifter{0x80117454, 0x80117448, 0x8011743C};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(drifter_copies,
    PORT_LIB_FN(0x80112348, Drifter_init, kDrifter),
    PORT_FN(0x80112448, Drifter_drift),
    PORT_FN(0x801125F8, Drifter_follow),
    PORT_FN(0x801128FC, Drifter_burst),
    PORT_LIB_FN(0x801129E8, Drifter_run, kDrifter),
    PORT_LIB_FN(0x80112B18, Drifter_main, kDrifter))
