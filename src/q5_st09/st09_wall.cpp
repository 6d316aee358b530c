#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_wall.h"

namespace q5_st09 {
namespace {

constexpr uint32_t kWallClass = 0x21;
constexpr uint32_t kOffsetsPerTurn = 8;  // {dx, dz} of subtype 0, then of subtype 1
// The far end: 256 units along the piece's x axis, turned half a turn past
// its quarter turns, and half a turn more for the second piece of a pair.
constexpr int32_t kReach = 256;
constexpr uint32_t kHalfTurn = 2048;

}  // namespace

// The wall's fade, and for the spawner the map-part objects first.
uint32_t St09_wall_fade(module_instance* m, const map_part_tables& c, uint32_t work) {
  return map_part_frame(m, c, {St09_wall_spawn, kHalfTurn, kHalfTurn, kReach}, work);
}

// Spawns the wall's map-part objects.
uint32_t St09_wall_spawn(module_instance* m, const map_part_tables& c) {
  fn_frame f(m);
  map_part_spawn_pairs(m, c, {kWallClass, kOffsetsPerTurn, true});
  return 0;
}

}  // namespace q5_st09

PORT_GAME_FILE(st09_wall)
