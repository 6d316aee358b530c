// q5_st1b's talk actor mains: one on each of the stage's texture-cell
// channel sets.
#include "src/stage_common/town/scene_actor.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The behaviour table and each set's sync routine.
constexpr cast_actor_main kOnSet1{0x8010E8E0, 0x801089A4};
constexpr cast_actor_main kOnSet2{0x8010E8E0, 0x80109600};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(talk_actor_copies,
    PORT_LIB_FN(0x80108CCC, Talk_actor_main, kOnSet1),
    PORT_LIB_FN(0x80109B14, Talk_actor_main, kOnSet2))
