// The room routine of the rooms with rotating tiles: while the tiles' stage
// lock is set it asks for event 0.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Rot_tile_room_hook(module_instance* m, uint32_t room_work);

}  // namespace stage_common
