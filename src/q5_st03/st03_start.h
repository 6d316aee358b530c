// Stage 03's room start-up: the room's grid, its weapon permission and
// room-1 settings by the stage's progress and flags, its objects and
// lights; then the room routines' start (flag pairs, step word, the
// previous visit's emitters stopped).
#pragma once

#include "src/q5_st03/prelude.h"
#include "src/stage_common/room_progress.h"

namespace q5_st03 {

namespace st03 {

uint32_t Stage_room_init(module_instance* m);

}  // namespace st03

uint32_t St03_room_event_init(module_instance* m);
uint32_t St03_emitters_stop(module_instance* m);

}  // namespace q5_st03
