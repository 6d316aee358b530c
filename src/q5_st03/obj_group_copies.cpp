// q5_st03's copies of the object groups, their room handlers, the particle
// burst and the player's scripted action with its position rounding.
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/particles.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The group mask, the slots' works and the group table.
constexpr obj_groups kGroups{{0x8011536C, 0x8011CB30}, 0x80116578};
constexpr room_group kRoomGroup18{kGroups, 18};
constexpr room_group kRoomGroup26{kGroups, 26};
constexpr room_group kRoomGroup27{kGroups, 27};
// The particles' modes: start, step, end.
constexpr particle_tables kParticles{{0x801171D8}};
// The player's scripted actions, one table for each of the two copies.
constexpr action_table kActions{0x80116790};
constexpr action_table kActions2{0x80116860};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(obj_group_copies,
    PORT_LIB_FN(0x80100F10, Room_group_start, kRoomGroup18),
    PORT_LIB_FN(0x8010134C, Room_group_start, kRoomGroup26),
    PORT_LIB_FN(0x80101390, Room_group_start, kRoomGroup27),
    PORT_LIB_FN(0x80103AB0, Obj_group_activate, kGroups),
    PORT_LIB_FN(0x80103CC4, Obj_group_slot_call, kGroups),
    PORT_LIB_FN(0x80104A74, Obj_state_pos_sync, kActions),
    PORT_LIB_FN(0x80104EBC, Obj_state_pos_sync, kActions2),
    PORT_LIB_FN(0x8010FD1C, Particle_burst_spawn2, kParticles))
