// An entry that runs a body without an entry of its own and reports 1 (the
// body's result is dropped): the form in which several stages' rows reach
// a routine that the game calls through such an entry.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A body reached through an entry of its own that returns 1 (the body's
// result is dropped).
template <uint32_t (*Body)(module_instance*, uint32_t)>
uint32_t Obj_call_body_ret1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Body(m, work);
  return 1;
}
template <typename R, uint32_t (*Body)(module_instance*, const R&, uint32_t)>
uint32_t Obj_call_lib_body_ret1(module_instance* m, const R& c, uint32_t work) {
  fn_frame f(m);
  Body(m, c, work);
  return 1;
}

}  // namespace stage_common
