#include "src/stage_common/area_test.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace stage_common {
namespace {

constexpr uint32_t kCellShift = 9;  // 512 units a cell

// The player's cell along one axis, as 16 bits, less the area's first cell,
// unsigned: left of (or above) the first cell is a large difference.
uint32_t cell_offset(module_instance* m, uint32_t position, int32_t first) {
  const int32_t cell = port::load_s16(m, position) >> kCellShift;
  return uint32_t(cell - first) & 0xFFFF;
}

}  // namespace

// Returns 1 when the player's map cell lies in the area record's rectangle.
uint32_t Pl00_in_area_rect(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  if (cell_offset(m, kapu::kPl0Pos, r.get(kAreaX0)) >= r.get(kAreaWidth)) return 0;
  return cell_offset(m, kapu::kPl0PosZ, r.get(kAreaZ0)) < r.get(kAreaDepth) ? 1 : 0;
}

}  // namespace stage_common
