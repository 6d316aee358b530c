// What every source file of the main executable's game code includes first:
// the game-facing header, with the helpers game code uses every line brought
// into namespace kapu (load_u16, guest_rec, div_s, sq, ...).
#pragma once

#include "port/core/runtime/game.h"

namespace kapu {

using port::fn_frame;
using port::call_address;

using port::load_u8;
using port::load_s8;
using port::load_u16;
using port::load_s16;
using port::load_u32;
using port::load_s32;
using port::store_u8;
using port::store_u16;
using port::store_u32;
using port::clear_bytes;

using port::field;
using port::guest_rec;

using port::sext8;
using port::sext16;
using port::shl;
using port::shr;
using port::sar;
using port::mul;
using port::div_s;
using port::div_u;
using port::rem_s;
using port::rem_u;

using port::sq;
using port::imul;
using port::abs32;
using port::round_16_16;
using port::kFullTurn;
using port::kHalfTurn;
using port::kQuarterTurn;
using port::kAngleMask;
using port::kHeadingPlusZ;
using port::kHeadingMinusX;
using port::kHeadingPlusX;
using port::kRoundHalf;

}  // namespace kapu
