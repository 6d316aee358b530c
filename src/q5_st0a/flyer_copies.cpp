// q5_st0a's copy of the flyer: frame routine, start-up, glide, steering
// home, release and move step.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/flyer.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The flyer's states (by +8) and bob table.
constexpr flyer_family kFlyer{{0x801161D8}, {0x801161E8}};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(flyer_copies,
    PORT_LIB_FN(0x8010B848, Flyer_main, kFlyer),
    PORT_FN(0x8010B938, Flyer_init),
    PORT_LIB_FN(0x8010BA38, Flyer_turn_fly, kFlyer.flight),
    PORT_LIB_FN(0x8010BA90, Flyer_home_check, kFlyer),
    PORT_FN(0x8010BB70, Obj_work960_release),
    PORT_LIB_FN(0x8010BB90, Flyer_move_step, kFlyer.flight))
