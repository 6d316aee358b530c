// The room flag list and the variants' 8-byte flag records of stage 0C:
// its room start-up and its row of the library's room event set-up share
// them.
#pragma once

#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0c {

inline constexpr stage_common::room_event_tables kRoomEvents{0x8010CB98, 0x8010CBA0};

}  // namespace q5_st0c
