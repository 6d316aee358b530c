// The release of a 268-byte work that others may link to: every link to it
// is dropped first.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

// Clears every work's link to `work` (func_80052528), then releases it to
// the 268-byte pool and returns the pool routine's result.
uint32_t Obj_work268_unlink_release(module_instance* m, uint32_t work);

}  // namespace q5_st05
