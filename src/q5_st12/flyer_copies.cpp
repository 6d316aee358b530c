// q5_st12's flyers: the town flyer's main, set-up and steer over the shared
// flyer's wander and move with the stage's wobble, and its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/town/town_objects.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The routines by state (+8), shadow 12 and gate +11.
constexpr obj_main_anim kFlyerMain{0x80109394, 8, 12, 11};
// The flyer's movement step and randomiser.
constexpr town_flyer kFlyer{0x80105560, 0x8010563C};
// The height wobble, eight i16 by the frame counter's low bits.
constexpr flyer_tables kWobble{0x801093A4};

constexpr auto Flyer_town_main = Obj_state_main_anim2;
constexpr auto Flyer_town_init = Town_flyer_init;
constexpr auto Flyer_wander = Flyer_turn_fly;
constexpr auto Flyer_town_steer = Town_flyer_leash;
constexpr auto Obj_free960 = Obj_work960_release;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(flyer_copies,
    PORT_LIB_FN(0x80105218, Flyer_town_main, kFlyerMain),
    PORT_LIB_FN(0x80105308, Flyer_town_init, kFlyer),
    PORT_LIB_FN(0x80105408, Flyer_wander, kWobble),
    PORT_LIB_FN(0x80105460, Flyer_town_steer, kFlyer),
    PORT_FN(0x80105540, Obj_free960),
    PORT_LIB_FN(0x80105560, Flyer_move_step, kWobble))
