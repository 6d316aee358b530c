// The routines of the one-room scripted stage 01, which stage 02 carries
// too: its frame routine and room routine, event 71 (the player's hold, the
// CD read, the script with its backdrop step, the end by script or skip),
// the drifting model and the band that scrolls a tall picture through a
// window with faded edges.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Scripted_room_hook(module_instance* m);
uint32_t Scripted_room_event_start(module_instance* m, uint32_t room_work);
uint32_t Scripted_backdrop_step(module_instance* m, uint32_t ev);
uint32_t Scripted_event_setup(module_instance* m, uint32_t ev);
uint32_t Scripted_event_main(module_instance* m, uint32_t ev);
uint32_t Scripted_drift_move(module_instance* m, uint32_t work);
uint32_t Scripted_drift_main(module_instance* m, uint32_t work);
uint32_t Scripted_band_init(module_instance* m, uint32_t work);
uint32_t Scripted_band_main(module_instance* m, uint32_t work);
uint32_t Scripted_band_line(module_instance* m, uint32_t work, uint32_t y, uint32_t row,
                        uint32_t colour);

// A cast slot's work that may be written: none when the slot word is 0 or
// the work it names is no longer in use (flags byte 0).
bool cast_work_alive(module_instance* m, uint32_t work);

}  // namespace stage_common
