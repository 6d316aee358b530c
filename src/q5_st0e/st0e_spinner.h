// Stage 0E's turning spinner: a 268-byte hazard that turns about its x
// axis by 30 a frame while flag 1551 is set, and carries three hit volumes
// of its class's damage on the world z axis through its position, turning
// or not.
//
// Its table (stage data): modes by +8 (0 init, 1 run).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t St0e_spinner_main(module_instance* m, uint32_t work);
uint32_t St0e_spinner_init(module_instance* m, uint32_t work);
uint32_t St0e_spinner_run(module_instance* m, uint32_t work);

}  // namespace q5_st0e
