// Stage 0E's three-switch puzzle in 80-byte works: the lamps that blink in
// their colour every 132 frames while their switch's flag (1540-1542) is
// clear and glow while it is set, and the shimmering curtains that slide
// their texture, quiver and hum while their flag is clear and go dark while
// it is set; the variant-2 curtain switches a piece of the map while all
// three flags are set.
//
// Tables (stage data): lamp states by +8 (0 init, 1 main) and behaviours by
// +9 (0 blink, 1 lit); curtain states by +8 (0 init, 1 main).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

uint32_t Switch_lamp_init(module_instance* m, uint32_t work);
uint32_t Switch_lamp_main(module_instance* m, uint32_t work);
uint32_t Switch_lamp_blink(module_instance* m, uint32_t work);
uint32_t Switch_lamp_lit(module_instance* m, uint32_t work);
uint32_t Shimmer_curtain_init(module_instance* m, uint32_t work);
uint32_t Shimmer_curtain_main(module_instance* m, uint32_t work);

}  // namespace q5_st0e
