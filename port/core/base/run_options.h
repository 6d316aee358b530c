// Run options: what the command line asked of the run (limits, pictures,
// pacing), read by the clock, the frame end and the stop report.
#pragma once

#include <stdint.h>

namespace port {

// Filled by start-up from the command line; saved and restored whole around
// the boot stage.
struct run_options {
  uint32_t vblank_limit = 0;        // 0 = none
  const char* dump_path = nullptr;  // --dump: VRAM picture at stop
  const char* dump_at = nullptr;    // --dump-at: comma-separated blank numbers
  bool game_paced = false;          // blanks are delivered by the game's own waits
  bool realtime_pacing = false;     // each delivered blank waits for its 1/60 s slot
  // The limit is the one --vblanks asked for: reaching it is the run's
  // planned end, which shows no box (the boot stage's own limit does).
  bool vblank_limit_asked = false;
};

run_options& options();

constexpr int kRefreshRate = 60;

}  // namespace port
