// q5_st10's copy of the flyer: frame routine, start-up, wandering, steering
// home, release and move step.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/flyer.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The flyer's modes (by +8) and bob table.
constexpr flyer_family kFlyer{{0x801146E8}, {0x801146F8}};

// The stage's names for the library routines it carries.
constexpr auto Flyer_wander = Flyer_turn_fly;
constexpr auto Flyer_steer = Flyer_home_check;
constexpr auto Obj_release_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(flyer_copies,
    PORT_LIB_FN(0x801084EC, Flyer_main, kFlyer),
    PORT_FN(0x801085DC, Flyer_init),
    PORT_LIB_FN(0x801086DC, Flyer_wander, kFlyer.flight),
    PORT_LIB_FN(0x80108734, Flyer_steer, kFlyer),
    PORT_FN(0x80108814, Obj_release_self),
    PORT_LIB_FN(0x80108834, Flyer_move_step, kFlyer.flight))
