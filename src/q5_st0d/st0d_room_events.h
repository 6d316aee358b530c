// The room flag list and the variants' 8-byte flag records of stage 0D:
// its room start-up and its row of the library's room event set-up share
// them.
#pragma once

#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0d {

inline constexpr stage_common::room_event_tables kRoomEvents{0x8010C7D8, 0x8010C7E0};

}  // namespace q5_st0d
