// Stage 03's arrival and departure events, three routines each (set-up,
// play, end) by the event state's byte +4: the arrival brings a figure up
// the path to meet the player, the departure sees the room's figure off.
#pragma once

#include <cstdint>

#include "src/stage_common/prelude.h"

namespace stage_common::st03 {

uint32_t St03_arrival_init(module_instance* m, uint32_t ev);
uint32_t St03_arrival_main(module_instance* m, uint32_t ev);
uint32_t St03_arrival_end(module_instance* m, uint32_t ev);
uint32_t St03_departure_init(module_instance* m, uint32_t ev);
uint32_t St03_departure_main(module_instance* m, uint32_t ev);
uint32_t St03_departure_end(module_instance* m, uint32_t ev);

}  // namespace stage_common::st03
