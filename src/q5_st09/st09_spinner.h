// Stage 09's spinning shuttle: a hazard in a 268-byte work that spins about
// its vertical axis while it shuttles along its placed heading. Its
// placement parameter holds four bytes: start delay, frames per leg, pause
// frames, speed; its subtype the spin step and touch damage. A hit only
// clinks; a hit with the reverse bit during a leg sends it back the way it
// came.
//
// Its tables: the mode table (0 St09_spinner_init, 1 St09_spinner_main, 2
// the release) run by St09_spinner_top, and the behaviour table whose one
// entry is St09_spinner_shuttle.
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

struct st09_spinner_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t scale;  // three words, written as 512 every frame
};

uint32_t St09_spinner_top(module_instance* m, const st09_spinner_tables& c, uint32_t work);
uint32_t St09_spinner_init(module_instance* m, const st09_spinner_tables& c, uint32_t work);
uint32_t St09_spinner_main(module_instance* m, const st09_spinner_tables& c, uint32_t work);
uint32_t St09_spinner_shuttle(module_instance* m, uint32_t work);

}  // namespace q5_st09
