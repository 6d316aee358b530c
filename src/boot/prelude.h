// What every source file of the boot executable's game code includes first:
// the game-facing header, with the helpers game code uses every line brought
// into namespace boot.
#pragma once

#include "port/core/runtime/game.h"

namespace boot {

using port::fn_frame;
using port::call_address;

using port::load_u8;
using port::load_u16;
using port::load_s16;
using port::load_u32;
using port::store_u8;
using port::store_u16;
using port::store_u32;
using port::clear_bytes;

using port::field;
using port::guest_rec;

}  // namespace boot
