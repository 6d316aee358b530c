#include "src/stage_common/field/grid_group_step.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace stage_common {

// The member list, the frame's pair checks, then the members' speeds.
uint32_t Grid_mover_group_step(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  Grid_mover_list_scan(m, c, group);
  Grid_mover_pairs_update(m, c, group);
  return Grid_mover_speed_set_all(m, c, group);
}

// Every member's target speed, the count read again after each member.
// MENDED: a member the pool could not give (slot 0xFF) was set as the work
// after the pool's end; it is passed over
// (GridGroupControlTest.EveryMemberOfTheGroupGetsItsTargetSpeed).
uint32_t Grid_mover_speed_set_all(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  const uint32_t row =
      c.groups.group_rows + kGridGroupRowBytes * guest_rec{m, group}.get(kGridCtrlGroup);
  for (int32_t j = 0; j < port::load_s16(m, row + kGridGroupMembers.offset); ++j) {
    const uint32_t slot = port::load_u8(m, c.slots + uint32_t(j));
    if (slot == kGridCtrlNoSlot) continue;
    Grid_mover_speed_set(m, kapu::kPoolWork268.base + kapu::kPoolWork268.size * slot);
  }
  return 0;
}

}  // namespace stage_common
