// What every source file of the stage library includes first: the
// game-facing header, with the helpers game code uses every line brought into
// namespace stage_common. The library's bodies read the main module's record
// layouts (its headers under src/kapu_vex.exe/) for their fields and
// addresses only; they never call into it directly, only through the calling
// module's import stubs (imports.h).
#pragma once

#include "port/core/runtime/game.h"

namespace stage_common {

using port::call_address;
using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_s8;
using port::load_u32;
using port::sext8;
using port::store_u32;
using port::store_u8;

}  // namespace stage_common
