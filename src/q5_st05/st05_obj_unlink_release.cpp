#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_obj_unlink_release.h"

#include "src/stage_common/imports.h"

namespace q5_st05 {

// Clears every link to the 268-byte work, then releases it.
uint32_t Obj_work268_unlink_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80052528(m, work);
  return func_800318D8(m, work);
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_obj_unlink_release,
    PORT_FN(0x80125C54, Obj_work268_unlink_release))
