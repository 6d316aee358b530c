// The turning tile of the ruins: a panel model in an 80-byte work standing
// on one map cell. Armed by scenario flag 1969, it turns away under the
// player in 16 frames (its matrix's x scale falling from 4096 to 256),
// hides, and gives its cell the other map data; it comes back (x scale
// growing from 0 in 16 frames) once the player has left the cell, or, while
// the stage lock 1968 is set, once 1969 is cleared. Flag 1970 is set while a
// tile narrows or widens; flag 2016 + n marks tile n done. Every frame, out
// of the lock, it darkens while it stands between the camera and the player
// on screen.
//
// Its tables: the mode table (0 Rot_tile_init, 1 _armed, 2 _fold, 3 _away,
// 4 _unfold, 5 the stage's cell restore) run by Rot_tile_main, and 16 red
// levels of tile 4's glow. The see-through test runs sixteen inline GTE
// blocks whose site records are the copy's own.
#pragma once

#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

struct rot_tile_tables {
  uint32_t modes;  // u32 routine addresses by +8
  uint32_t glow;   // 16 u8 red levels
  uint32_t sites;  // 16 site records of 16 bytes, in the order of the blocks
};

// The tile's fields: +9 the glow phase, +11 the fold counter, +12 the
// orientation in quarter turns, +13 the tile number, +44 the cell's first
// data, +48 its other data, +68 the cell's index.
constexpr field<uint8_t> kTileGlowPhase = kObjBehaviour;
constexpr field<uint8_t> kTileFold = kW80Counter;
constexpr field<uint8_t> kTileQuarters = kapu::kObjParamByte0;
constexpr field<uint8_t> kTileNumber = kapu::kObjParamByte1;
constexpr field<uint32_t> kTileFirstData{44};
constexpr field<uint32_t> kTileOtherData{48};
constexpr field<int32_t> kTileCell{68};
constexpr uint32_t kTileColourClear = 0x00808080;
constexpr uint32_t kTileColourSeeThrough = 0x02404040;

// The site blocks in the order of their records: the view load, then for
// the player, the test point and the tile: load, transform, store, project,
// store the screen position.
constexpr uint32_t kTileSiteCount = 16;
constexpr uint32_t kTileSiteBytes = 16;

// The see-through test, shared by the turning tiles and the map parts: the
// far end is `reach_x` units along x turned by `angle` from the part's
// position (+56); the player, the far end and the part go through the
// camera with the sixteen site blocks at `sites`, in the 192-byte frame at
// `frame`. True when the player is farther from the camera than the line
// through both ends and strictly between their screen x; never when both
// ends have the same view x.
constexpr uint32_t kRotTileSeeFrameBytes = 192;
bool rot_tile_hides_player(module_instance* m, uint32_t sites, uint32_t work, uint32_t frame,
                           uint32_t angle, int32_t reach_x);

uint32_t Rot_tile_main(module_instance* m, const rot_tile_tables& c, uint32_t work);
uint32_t Rot_tile_init(module_instance* m, uint32_t work);
uint32_t Rot_tile_armed(module_instance* m, const rot_tile_tables& c, uint32_t work);
uint32_t Rot_tile_fold(module_instance* m, uint32_t work);
uint32_t Rot_tile_away(module_instance* m, uint32_t work);
uint32_t Rot_tile_unfold(module_instance* m, uint32_t work);

}  // namespace stage_common
