// q5_st1b's talk actor mains, one on each of the stage's texture-cell
// channel sets, its talk actor's class routine and the class routine of its
// scene actors that start animation 0.
#include "src/stage_common/town/scene_actor.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The behaviour table and each set's sync routine.
constexpr cast_actor_main kOnSet1{0x8010E8E0, 0x801089A4};
constexpr cast_actor_main kOnSet2{0x8010E8E0, 0x80109600};
// The set-2 main, set 2's cue pointers, and the cue lists for event 0x48
// and for any other.
constexpr talk_actor_run kRun{0x80109B14, 0x80113EBC, 0x80113EC0, 0x48,
                              0x8010E9B0, 0x8010E9D0, 0x8010EA14, 0x8010EA28};
// The move-and-animate routine of the actors that start animation 0.
constexpr scene_actor_run2 kRun2{0x8010617C};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(talk_actor_copies,
    PORT_LIB_FN(0x801061E4, Scene_actor_run2, kRun2),
    PORT_LIB_FN(0x80108CCC, Talk_actor_main, kOnSet1),
    PORT_LIB_FN(0x80109B14, Talk_actor_main, kOnSet2),
    PORT_LIB_FN(0x80109B84, Talk_actor_run, kRun))
