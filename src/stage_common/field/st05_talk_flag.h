// The service points' flag of stage 05 room 01: a routine the field stages
// carry, which sets a flag only in that room.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Scenario flag 1665 + 4 x station + offset, only while the stage and room
// are 05 and 01; elsewhere nothing.
uint32_t St05_talk_flag_on(module_instance* m, uint32_t station, uint32_t offset);

}  // namespace stage_common
