// q5_st04's copy of the stage library's townspeople.
#include "src/stage_common/town/npc_town.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The shadow words by class, the walk speeds by class, the talk data block,
// the behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x8010C1E0, 0x8010C6C0, 0x8010C730, 0x8010C748, 0x80104AC4};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x80102198, Npc_town_init, kPeople),
    PORT_LIB_FN(0x80102358, Npc_town_main, kPeople),
    PORT_FN(0x80103C84, Npc_town_facing_substate),
    PORT_FN(0x8010491C, Npc_town_talk_check),
    PORT_LIB_FN(0x80104A74, Npc_town_class_speed, kPeople))
