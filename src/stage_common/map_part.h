// The ruins' map part objects: pairs of panel models a one-shot spawner
// places on the listed cells of the current room. Each part runs a six-mode
// cycle (0 Rot_tile_show, 1 _wait_step, 2 _narrow, 3 _return_wait,
// 4 _widen, 5 _cell_restore): armed by scenario flag 1969 it narrows away
// under the player, leaves its cell the alternate map data, comes back and
// restores the cell. Its class routine Rot_tile_gte_run (map_part_see_through.cpp) runs
// the spawner or the mode and dims the part while the player is hidden
// behind it. Narrowing and returning are the turning tile's Rot_tile_fold
// and Rot_tile_away.
#pragma once

#include "src/stage_common/rot_tile.h"

namespace stage_common {

// A copy's tables: the room list (8-byte rows, 0xFF ends it), the offsets
// per orientation (four {x, z} i16 pairs), the mode table and the sixteen
// site records of the see-through test.
struct map_part_tables {
  uint32_t rooms;
  uint32_t offsets;
  uint32_t modes;
  uint32_t sites;
};

// The spawner's subtype.
constexpr uint32_t kMapPartSpawner = 0xFF;

// Room list rows and model list entries.
constexpr field<uint8_t> kPartRoomStage{0};
constexpr field<uint8_t> kPartRoomRoom{1};
constexpr field<uint32_t> kPartRoomModels{4};
constexpr uint32_t kPartRoomRowSize = 8;
constexpr field<uint32_t> kPartModelDataId{0};
constexpr field<uint32_t> kPartModelKey{4};
constexpr field<int16_t> kPartModelX{8};
constexpr field<int16_t> kPartModelY{10};
constexpr field<int16_t> kPartModelZ{12};
constexpr field<uint8_t> kPartModelFirst{14};   // subtype << 4 | quarter turns
constexpr field<uint8_t> kPartModelSecond{15};
constexpr uint32_t kPartModelSize = 16;

// Spawns the pairs of the current stage and room on the listed cells.
uint32_t Map_part_obj_spawn(module_instance* m, const map_part_tables& c);

// How a spawner lays out a pair: the objects' class, the bytes per
// orientation in the offset table, and whether the subtype is the object's
// place in its pair (the layout byte then holds only the quarter turns).
struct map_part_layout {
  uint32_t cls;
  uint32_t offset_row_bytes;
  bool subtype_by_slot;
};
void map_part_spawn_pairs(module_instance* m, const map_part_tables& c, const map_part_layout& how);

// A spawner's or a part's frame: the spawner (subtype 255) runs `spawn`
// and frees itself; a part runs its mode, then out of the stage lock the
// see-through test with the far end `reach_x` along its x axis turned by
// its quarter turns plus `extra_turn` (plus `turn_per_subtype` times its
// subtype) sets its colour word.
struct map_part_frame_setup {
  uint32_t (*spawn)(module_instance* m, const map_part_tables& c);
  uint32_t extra_turn;
  uint32_t turn_per_subtype;
  int32_t reach_x;
};
uint32_t map_part_frame(module_instance* m, const map_part_tables& c, const map_part_frame_setup& how,
                        uint32_t work);
// Mode 0: shown, mode 1.
uint32_t Rot_tile_show(module_instance* m, uint32_t work);
// Mode 1: narrows away when flag 1969 is set and the player stands on its
// cell.
uint32_t Rot_tile_wait_step(module_instance* m, uint32_t work);
// Mode 2 and 3: the turning tile's narrowing and waiting to come back.
constexpr auto Rot_tile_narrow = Rot_tile_fold;
constexpr auto Rot_tile_return_wait = Rot_tile_away;
// Mode 4: x scale 256, 512 .. 4096, then mode 5.
uint32_t Rot_tile_widen(module_instance* m, uint32_t work);
// Mode 5: the cell's map data back, mode 0.
uint32_t Rot_tile_cell_restore(module_instance* m, uint32_t work);
// The class routine: the spawner spawns and frees itself; a part runs its
// mode, then the see-through test sets its colour word.
uint32_t Rot_tile_gte_run(module_instance* m, const map_part_tables& c, uint32_t work);

}  // namespace stage_common
