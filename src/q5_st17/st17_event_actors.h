// Stage 17's event actors that follow the running event's cuts and timer:
// the flyer that trails a ribbon from nine model parts and the prop that
// rocks and falls trailing a ribbon from points on its body.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

uint32_t St17_trail_flyer_main(module_instance* m, uint32_t work);
uint32_t St17_trail_flyer_init(module_instance* m, uint32_t work, uint32_t ev, uint32_t slot);
uint32_t St17_trail_flyer_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t slot);
uint32_t St17_trail_flyer_fly(module_instance* m, uint32_t work, uint32_t ev);
uint32_t St17_trail_flyer_points(module_instance* m, uint32_t work, uint32_t slot);
uint32_t St17_faller_main(module_instance* m, uint32_t work);

// The actor that descends with two ribbons on the second cut byte.
uint32_t St17_ribbon_actor_main(module_instance* m, uint32_t work);
uint32_t St17_ribbon_actor_points(module_instance* m, uint32_t work, uint32_t b);
uint32_t St17_ribbon_actor_init(module_instance* m, uint32_t work, uint32_t b);
uint32_t St17_ribbon_actor_wait(module_instance* m, uint32_t work);
uint32_t St17_ribbon_actor_descend(module_instance* m, uint32_t work);
uint32_t St17_anim_pose_step(module_instance* m, uint32_t work);

// The actors the event's cut and timer move.
uint32_t St17_cut_actor_main(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_start(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_cut0_step(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_cut9_step(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_cut10_step(module_instance* m, uint32_t work);
uint32_t St17_slide_actor_main(module_instance* m, uint32_t work);
uint32_t St17_flyby_step(module_instance* m, uint32_t work);

// The boss class's subtype 0: the slider that stops at five stations.
uint32_t St17_slider_main(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st17
