// q5_st13's map part modes, their dispatcher and the spawner of the
// rotating tiles.
#include "src/stage_common/map_part.h"
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

// The parts' modes by +8.
constexpr stage_common::state_table kPartModes{0x80117838};
// The room list, the per-orientation offsets and the mode table, and the
// site records.
constexpr stage_common::map_part_tables kPartSpawn{0x80117B44, 0x80117C84, 0x80117C94, 0x8090073C};

constexpr auto Obj_state_dispatch = stage_common::Obj_state_dispatch;
constexpr auto Map_part_obj_spawn = stage_common::Map_part_obj_spawn;
constexpr auto Rot_tile_show = stage_common::Rot_tile_show;
constexpr auto Rot_tile_wait = stage_common::Rot_tile_wait_step;
constexpr auto Rot_tile_fold = stage_common::Rot_tile_fold;
constexpr auto Rot_tile_rearm = stage_common::Rot_tile_away;
constexpr auto Rot_tile_unfold = stage_common::Rot_tile_widen;
constexpr auto Rot_tile_restore = stage_common::Rot_tile_cell_restore;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(map_part_rows_copies,
    PORT_LIB_FN(0x80107DA0, Obj_state_dispatch, kPartModes),
    PORT_FN(0x80108824, Rot_tile_show),
    PORT_FN(0x80108840, Rot_tile_wait),
    PORT_FN(0x801088B4, Rot_tile_fold),
    PORT_FN(0x80108978, Rot_tile_rearm),
    PORT_FN(0x80108AA4, Rot_tile_unfold),
    PORT_FN(0x80108B44, Rot_tile_restore),
    PORT_LIB_FN(0x80108B70, Map_part_obj_spawn, kPartSpawn))
