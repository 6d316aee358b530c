// q5_st08's copy of the street-grid movers' group keeper: its state
// dispatcher, the group spawn by stage and phase, its frame, its pair and
// speed passes and its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/field/grid_group_step.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The keeper's routines by state.
constexpr state_table kGroupStates{0x80114214};
// The group rows, the member work addresses and the member slot list.
constexpr grid_group_tables kGridGroup{{0x801141BC, 0x80118548}, 0x80118588};

constexpr auto Stage_switch_5_6_8 = Grid_mover_group_spawn;
constexpr auto Grid_mover_speeds_update = Grid_mover_speed_set_all;
constexpr auto Obj_state_idle = Obj_nop;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(grid_group_copies,
    PORT_LIB_FN(0x8010EFE8, Obj_state_dispatch, kGroupStates),
    PORT_LIB_FN(0x8010F024, Stage_switch_5_6_8, kGridGroup.groups),
    PORT_LIB_FN(0x8010F23C, Grid_mover_group_step, kGridGroup),
    PORT_LIB_FN(0x8010F274, Grid_mover_group_release, kGridGroup),
    PORT_FN(0x8010F324, Obj_state_idle),
    PORT_LIB_FN(0x8010F32C, Grid_mover_list_scan, kGridGroup),
    PORT_LIB_FN(0x8010F3DC, Grid_mover_pairs_update, kGridGroup),
    PORT_FN(0x8010F6C4, Grid_mover_pair_block),
    PORT_FN(0x8010F900, Grid_mover_ahead_check),
    PORT_FN(0x8010FB38, Grid_mover_not_ahead),
    PORT_LIB_FN(0x8010FCD0, Grid_mover_speeds_update, kGridGroup),
    PORT_FN(0x8010FD94, Grid_mover_speed_set))
