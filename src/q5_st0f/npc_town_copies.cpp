// q5_st0f's copy of the stage library's townspeople: the class entry, their
// set-up and frame, the talk check and the speed by kind.
#include "src/stage_common/town/npc_town.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st0f {
namespace {

using namespace stage_common;

// The shadow words by class, the walk speeds by class, the talk data block,
// the behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x80105960, 0x80105E40, 0x80105EB0, 0x80105EC8, 0x801038DC};
// The townspeople's states by +8: set-up, frame, release.
constexpr state_table kStates{0x80105EBC};

// The stage's names for the library routines it carries.
constexpr auto Npc_town_speed_of_kind = Npc_town_class_speed;

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x80100F74, Obj_state_dispatch2, kStates),
    PORT_LIB_FN(0x80100FB0, Npc_town_init, kPeople),
    PORT_LIB_FN(0x80101170, Npc_town_main, kPeople),
    PORT_FN(0x80102A9C, Npc_town_facing_substate),
    PORT_FN(0x80103734, Npc_town_talk_check),
    PORT_LIB_FN(0x8010388C, Npc_town_speed_of_kind, kPeople))
