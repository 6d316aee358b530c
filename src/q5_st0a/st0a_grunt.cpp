// Stage 0A's own entries into the field grunt.
#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_grunt.h"

#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {

// The grunt's frame: its state routine, then its hit word cleared.
uint32_t Foe_grunt_top(module_instance* m, const foe_grunt_entries& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.states, work, kapu::kObjState.offset);
  guest_rec{m, work}.set(kGruntHit, 0);
  return 0;
}

// A blow on the grunt: its damage, then 1.
uint32_t Foe_grunt_hit(module_instance* m, const foe_grunt_entries& c, uint32_t work) {
  fn_frame f(m);
  Foe_grunt_damage(m, c.grunt, work);
  return 1;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_grunt,
    PORT_LIB_FN(0x80101DA8, Foe_grunt_top, kGrunt),
    PORT_LIB_FN(0x80102B50, Foe_grunt_hit, kGrunt))
