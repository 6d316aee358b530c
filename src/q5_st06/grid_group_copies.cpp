// q5_st06's copy of the street-grid movers' group: its spawn by stage and
// phase, its frame, its pair and speed passes and its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/field/grid_group_step.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The group work's routines by state.
constexpr state_table kGroupStates{0x80125A5C};
// The group rows, the member work addresses and the member slot list.
constexpr grid_group_tables kGridGroup{{0x80125A04, 0x8012BAC8}, 0x8012BB08};

constexpr auto Stage_switch_5_6_8 = Grid_mover_group_spawn;
constexpr auto Grid_mover_group_update = Grid_mover_group_step;
constexpr auto Grid_mover_speeds_update = Grid_mover_speed_set_all;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(grid_group_copies,
    PORT_LIB_FN(0x80119EC0, Obj_state_dispatch2, kGroupStates),
    PORT_LIB_FN(0x80119EFC, Stage_switch_5_6_8, kGridGroup.groups),
    PORT_LIB_FN(0x8011A114, Grid_mover_group_update, kGridGroup),
    PORT_LIB_FN(0x8011A14C, Grid_mover_group_release, kGridGroup),
    PORT_FN(0x8011A1FC, Obj_nop),
    PORT_LIB_FN(0x8011A204, Grid_mover_list_scan, kGridGroup),
    PORT_LIB_FN(0x8011A2B4, Grid_mover_pairs_update, kGridGroup),
    PORT_FN(0x8011A59C, Grid_mover_pair_block),
    PORT_FN(0x8011A7D8, Grid_mover_ahead_check),
    PORT_FN(0x8011AA10, Grid_mover_not_ahead),
    PORT_LIB_FN(0x8011ABA8, Grid_mover_speeds_update, kGridGroup),
    PORT_FN(0x8011AC6C, Grid_mover_speed_set))
