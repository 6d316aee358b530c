// What every source file of this module's own code includes first: the
// stage library's prelude, with the library's names seen from namespace
// q5_st12.
#pragma once

#include "src/stage_common/prelude.h"

namespace q5_st12 {
using namespace stage_common;
}  // namespace q5_st12
