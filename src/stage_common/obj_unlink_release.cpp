/*
 * Takes a work out of use in two calls, the release last.
 */
#include "src/stage_common/obj_unlink_release.h"

#include "src/stage_common/imports.h"

namespace stage_common {

uint32_t Obj_work268_unlink_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80052528(m, work);
  // The release's result goes back to the caller.
  return func_800318D8(m, work);
}

}  // namespace stage_common
