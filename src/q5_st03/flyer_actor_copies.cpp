// q5_st03's copies of the flyer's frame routine, start-up and home check,
// and of the talking actors' shared behaviours and frame routine.
#include "src/stage_common/field/actor_pieces.h"
#include "src/stage_common/field/flyer.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The flyer's modes (start-up, drift, -, home check) and bob table.
constexpr flyer_family kFlyer{{0x80117178}, {0x80117188}};
// The actors' mode table.
constexpr state_table kActorModes{0x80117168};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(flyer_actor_copies,
    PORT_FN(0x8010C954, Actor_behaviour_idle),
    PORT_FN(0x8010CAB8, Actor_behaviour_gesture),
    PORT_LIB_FN(0x8010E0A8, Actor_mode_main, kActorModes),
    PORT_LIB_FN(0x8010E4D8, Flyer_main, kFlyer),
    PORT_FN(0x8010E5C8, Flyer_init),
    PORT_LIB_FN(0x8010E720, Flyer_home_check, kFlyer))
