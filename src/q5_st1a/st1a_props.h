// Stage 1A's event-moved props (80-byte works): panels that rise from
// y 256 to 0 (subtype 0) or sink to 256 (subtype 1) on exact cues of the
// running event scene; the lowering prop (class 59, twice its size, half a
// turn) that descends and brakes to a stop, then on its cue rises with
// growing speed; and the static prop that only stands.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_panel_tables {
  uint32_t states;    // by +8
  uint32_t subtypes;  // by +3
};

struct st1a_lowering_tables {
  uint32_t states;      // by +8
  uint32_t behaviours;  // by +9
  uint32_t scale;       // the scale vector in the module's data
};

uint32_t St1a_panel_main(module_instance* m, const st1a_panel_tables& c, uint32_t work);
uint32_t St1a_panel_init(module_instance* m, uint32_t work);
uint32_t St1a_panel_run(module_instance* m, const st1a_panel_tables& c, uint32_t work, uint32_t event,
                        uint32_t extra);
uint32_t St1a_panel_rise(module_instance* m, uint32_t work, uint32_t event);
uint32_t St1a_panel_sink(module_instance* m, uint32_t work, uint32_t event);
uint32_t St1a_panel_matrix(module_instance* m, uint32_t work);

uint32_t St1a_static_prop_main(module_instance* m, uint32_t work);
uint32_t St1a_lowering_prop_main(module_instance* m, const st1a_lowering_tables& c, uint32_t work);
uint32_t St1a_lowering_prop_init(module_instance* m, uint32_t work);
uint32_t St1a_lowering_prop_run(module_instance* m, const st1a_lowering_tables& c, uint32_t work);
uint32_t St1a_lowering_prop_descend(module_instance* m, uint32_t work);
uint32_t St1a_lowering_prop_ascend(module_instance* m, uint32_t work, uint32_t event);

}  // namespace q5_st1a
