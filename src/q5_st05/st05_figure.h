// Stage 05's event figure: it shows up on the ground, acts its fixed
// sequence, holds a pose during which it signals the running event, and
// leaves by releasing its work. A 960-byte work.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_event_figure_appear(module_instance* m, uint32_t work);
uint32_t St05_event_figure_act(module_instance* m, uint32_t work);
uint32_t St05_event_figure_leave(module_instance* m, uint32_t work);

}  // namespace q5_st05
