// Stage 03's two camera-path events: the player held while a camera path
// and its script play, the player's scene routine run each frame through
// the event's player routine table, until the script ends or the player
// skips. The first (event 96) walks the player out; the second spawns its
// two figures and turns the player to each as they talk.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

// An event's routines: its set-up, its copies of the cut call and the
// player's position sync (by address), and whether it is the second event.
struct path_event {
  uint32_t setup;
  uint32_t step_call;
  uint32_t pos_sync;
  bool second;
};

uint32_t St03_path_event_main(module_instance* m, const path_event& c, uint32_t ev);
uint32_t St03_path_event1_setup(module_instance* m, uint32_t ev);
uint32_t St03_path_event2_setup(module_instance* m, uint32_t ev);
uint32_t St03_path_event1_walk(module_instance* m, uint32_t player);
uint32_t St03_path_event2_talk(module_instance* m, uint32_t player);

}  // namespace q5_st03::st03
