#include "src/stage_common/obj_move.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kLongStep = 256;

}  // namespace

// Moves the work one long step (256) along its heading.
uint32_t Obj_move_fwd256(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8002FEA4(m, work, kLongStep, 0, 0);
  return 0;
}

}  // namespace stage_common
