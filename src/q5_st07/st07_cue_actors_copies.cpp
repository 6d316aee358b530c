// q5_st07's two face-texture actors and their release routines.
#include "src/q5_st07/st07_cue_channels.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st07/st07_cue_actors.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// Actor 1 on channel set 1; actor 2 on set 2, whose phase-6 list serves
// both channels.
constexpr st07_cue_actor kActor1{0x801068E8, 0x8010687C, 0x8010682C, 0x801068AC, 0x80106844, &kSet1};
constexpr st07_cue_actor kActor2{0x80106BCC, 0x80106B7C, 0x80106B0C, 0x80106B7C, 0x80106B20, &kSet2};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_cue_actors_copies,
    PORT_LIB_FN(0x80103460, St07_cue_actor1_init, kActor1),
    PORT_LIB_FN(0x8010377C, St07_cue_actor1_main, kActor1),
    PORT_FN(0x801037F0, Obj_work1444_release),
    PORT_LIB_FN(0x80103EDC, St07_cue_actor2_init, kActor2),
    PORT_LIB_FN(0x80104320, St07_cue_actor2_main, kActor2),
    PORT_FN(0x80104394, Obj_work1444_release))
