// Stage 03's arrival and departure events, three routines each (set-up,
// play, end) by the event state's byte +4: the arrival brings a figure up
// the path to meet the player, the departure sees the room's figure off.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

uint32_t St03_arrival_init(module_instance* m, uint32_t ev);
uint32_t St03_arrival_main(module_instance* m, uint32_t ev);
uint32_t St03_arrival_end(module_instance* m, uint32_t ev);
uint32_t St03_departure_init(module_instance* m, uint32_t ev);
uint32_t St03_departure_main(module_instance* m, uint32_t ev);
uint32_t St03_departure_end(module_instance* m, uint32_t ev);

}  // namespace q5_st03::st03
