// The map parts' class routine with its see-through test, and the frame
// it shares with stage 09's wall pieces (stages 09, 0E, 13, 14 and 1A).
// Its inline-assembly sites keep the game's own unit name in their keys
// ("src/stage_common/stcom19:45" to ":60").
#include "src/stage_common/imports.h"
#include "src/stage_common/map_part.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr uint32_t kFlagLock = 1968;
// The far end: 512 units along the part's x axis, turned half a turn past
// its orientation.
constexpr int32_t kFarReach = -512;
constexpr uint32_t kHalfTurn = 2048;
constexpr uint32_t kQuarterShift = 10;

}  // namespace

// The rotating tile's frame.
uint32_t Rot_tile_gte_run(module_instance* m, const map_part_tables& c, uint32_t work) {
  return map_part_frame(m, c, {Map_part_obj_spawn, kHalfTurn, 0, kFarReach}, work);
}

uint32_t map_part_frame(module_instance* m, const map_part_tables& c, const map_part_frame_setup& how,
                        uint32_t work) {
  fn_frame f(m, kRotTileSeeFrameBytes);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubtype) == kMapPartSpawner) {
    how.spawn(m, c);
    func_80031A4C(m, work);
    return 0;
  }
  run_state(m, c.modes, work, kObjState.offset);
  if (Sce_flag_test(m, kFlagLock)) {
    w.set(kW80Colour, kTileColourClear);
    return 0;
  }
  for (uint32_t a = 0; a < kRotTileSeeFrameBytes; a += 4) store_u32(m, f.local(a), 0);
  const uint32_t angle = (uint32_t(load_s8(m, work + kTileQuarters.offset)) << kQuarterShift) +
                         w.get(kapu::kObjSubtype) * how.turn_per_subtype + how.extra_turn;
  const bool hidden = rot_tile_hides_player(m, c.sites, work, f.base(), angle, how.reach_x);
  w.set(kW80Colour, hidden ? kTileColourSeeThrough : kTileColourClear);
  return 0;
}

}  // namespace stage_common
