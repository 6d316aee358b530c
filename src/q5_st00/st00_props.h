// The opening ruin's event props (72-byte works): set up once, then each
// runs its subtype's routine: riders on the lead actor (cast slot 0), a
// spinner, a vibrating sinker, a riser that lifts and lowers itself, a
// slider, a dropping prop, a look reset, a texture animation pushed back a
// cell, a follower of another cast work; their dust, debris and impact
// spawners; and the narrowing model prop that shrinks and grows on request.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

// The props' routines by subtype (+3).
struct st00_prop {
  uint32_t subtypes;
};

// A prop routine that runs a step table (by +10) before its own work.
struct st00_prop_steps {
  uint32_t steps;
};

// The riser's height tables: a word per animation set of the lead actor,
// each the address of a byte per frame marker.
struct st00_prop_heights {
  uint32_t table;
};

// The texture animation's six tile corners (u, v bytes).
struct st00_prop_tiles {
  uint32_t table;
};

// The narrowing prop: positions by subtype (i16 x, y, z rows), routines by
// state.
struct st00_scale_prop {
  uint32_t positions;
  uint32_t states;
};

uint32_t St00_prop_main(module_instance* m, const st00_prop& c, uint32_t work);
uint32_t St00_prop_init(module_instance* m, uint32_t work);

uint32_t St00_prop_spin(module_instance* m, const st00_prop_steps& c, uint32_t work);
uint32_t St00_prop_spin_start(module_instance* m, uint32_t work);
uint32_t St00_prop_spin_step(module_instance* m, uint32_t work);
uint32_t St00_prop_follow_offset(module_instance* m, uint32_t work);
uint32_t St00_prop_follow_mid(module_instance* m, uint32_t work);
uint32_t St00_prop_follow_joint(module_instance* m, uint32_t work);

uint32_t St00_prop_vibrate(module_instance* m, uint32_t work);
uint32_t St00_prop_sink(module_instance* m, const st00_prop_steps& c, uint32_t work);
uint32_t St00_prop_sink_start(module_instance* m, uint32_t work);
uint32_t St00_prop_sink_step(module_instance* m, uint32_t work);

uint32_t St00_prop_matrix_reset(module_instance* m, uint32_t work);
uint32_t St00_prop_rise_start(module_instance* m, uint32_t work);
uint32_t St00_prop_rise_follow(module_instance* m, const st00_prop_heights& c, uint32_t work);
uint32_t St00_prop_lift_start(module_instance* m, uint32_t work);
uint32_t St00_prop_lift(module_instance* m, uint32_t work);
uint32_t St00_prop_lower_start(module_instance* m, uint32_t work);
uint32_t St00_prop_lower(module_instance* m, uint32_t work);
uint32_t St00_prop_settle(module_instance* m, uint32_t work);
constexpr auto St00_prop_settle_b = St00_prop_settle;

uint32_t St00_prop_slide_start(module_instance* m, uint32_t work);
uint32_t St00_prop_slide(module_instance* m, uint32_t work);

uint32_t St00_prop_drop_start(module_instance* m, uint32_t work);
uint32_t St00_prop_drop(module_instance* m, uint32_t work);
uint32_t St00_prop_view_restore(module_instance* m, uint32_t work);
constexpr auto St00_prop_view_restore_b = St00_prop_view_restore;

uint32_t St00_prop_look_reset(module_instance* m, uint32_t work);

uint32_t St00_prop_uv_start(module_instance* m, uint32_t work);
uint32_t St00_prop_uv_anim(module_instance* m, const st00_prop_tiles& c, uint32_t work);
uint32_t St00_prop_push(module_instance* m, uint32_t work);
uint32_t St00_prop_push_back(module_instance* m, uint32_t work);

uint32_t St00_prop_follow_slot(module_instance* m, uint32_t work);

uint32_t St00_prop_dust_spawn(module_instance* m, uint32_t work);
uint32_t St00_prop_impact_spawn(module_instance* m, uint32_t work);
uint32_t St00_prop_debris_spawn(module_instance* m, uint32_t work);
uint32_t St00_prop_dust_spawn_b(module_instance* m, uint32_t work);

uint32_t St00_scale_prop_main(module_instance* m, const st00_scale_prop& c, uint32_t work);
uint32_t St00_scale_prop_init(module_instance* m, const st00_scale_prop& c, uint32_t work);
uint32_t St00_scale_prop_run(module_instance* m, const st00_scale_prop& c, uint32_t work);
uint32_t St00_scale_prop_idle(module_instance* m, uint32_t work);
uint32_t St00_scale_prop_shrink(module_instance* m, uint32_t work);
uint32_t St00_scale_prop_grow(module_instance* m, uint32_t work);

}  // namespace q5_st00
