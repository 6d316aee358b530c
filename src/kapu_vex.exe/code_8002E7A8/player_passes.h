// The players' two passes of each frame (pl00_main.cpp), run by the frame
// routine of field play.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The control pass: every player's control routine.
uint32_t Pl_control_all(module_instance* m);
// The action pass: every player's action routine, after the objects moved.
uint32_t Pl_action_all(module_instance* m);

}  // namespace kapu
