#include "src/stage_common/field/grid_group_step.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace stage_common {

// Every frame: the slot list from the group work, the pair tests, then the
// target speeds once all pairs are done.
uint32_t Grid_mover_group_step(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  Grid_mover_list_scan(m, c, group);
  Grid_mover_pairs_update(m, c, group);
  Grid_mover_speed_set_all(m, c, group);
  return 0;
}

// The target speed of each member in the slot list; the count is read
// again after every member.
// MENDED: a member the pool could not give (slot 0xFF) had its speed set
// in the work after the pool's end; it is passed over
// (GridGroupStepTest.SpeedsFollowThePairTestsAndSkipAMissingMember).
uint32_t Grid_mover_speed_set_all(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  const uint32_t row = c.groups.group_rows + kGridGroupRowBytes * guest_rec{m, group}.get(kGridCtrlGroup);
  for (int32_t j = 0; j < port::load_s16(m, row + kGridGroupMembers.offset); ++j) {
    const uint32_t slot = port::load_u8(m, c.slots + uint32_t(j));
    if (slot == kGridCtrlNoSlot) continue;
    Grid_mover_speed_set(m, kapu::kPoolWork268.base + kapu::kPoolWork268.size * slot);
  }
  return 0;
}

}  // namespace stage_common
