// What the player's airborne, hit and ledge states share besides the
// ground states' header: the words they store in one write.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Words stored in one write: vertical and side speed (+70), airborne and its
// previous value (+116); mode and state (+8) are the record's.
constexpr port::field<uint16_t> kPl00AirborneBoth{116};
constexpr port::field<uint32_t> kPl00VSideWord{70};

constexpr uint32_t kFallingStateSub = state_sub(kStJump, 5);  // the fall of the standing jump

}  // namespace kapu
