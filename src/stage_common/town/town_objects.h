// The town stages' object mains and the town flyer. A main keeps the
// previous frame's position and angles, runs the routine its byte selects,
// shadows a drawn object and ticks its animation once its gate byte is
// set; the town flyer hovers about a home point on a leash.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A main's copy: its routine table, the work's byte that indexes it, the
// shadow's size and the byte that gates the animation tick.
struct obj_main_anim {
  uint32_t table;
  uint32_t dispatch;
  uint32_t shadow;
  uint32_t gate;
};

// The three compiled forms are one body; each row gives its own bytes.
uint32_t Obj_state3_main_anim(module_instance* m, const obj_main_anim& c, uint32_t work);
constexpr auto Obj_state_main_anim = Obj_state3_main_anim;
constexpr auto Obj_state_main_anim2 = Obj_state3_main_anim;

// A town flyer copy's movement step and randomiser, called by address.
struct town_flyer {
  uint32_t move_step;
  uint32_t random_set;
};

// State 0: sets the flyer up 100 units above the ground, home where it
// stands.
uint32_t Town_flyer_init(module_instance* m, const town_flyer& c, uint32_t work);
// State 1: free within the leash radius, turning for home past it.
uint32_t Town_flyer_leash(module_instance* m, const town_flyer& c, uint32_t work);

}  // namespace stage_common
