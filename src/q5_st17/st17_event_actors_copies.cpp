// q5_st17's event actors: the trail flyer, the falling prop, the ribbon
// actor, the actors the event's cut and timer move, and the slider.
#include "src/q5_st17/st17_event_actors.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The event-cut actor's start routine.
constexpr auto St17_cut_actor_init = St17_cut_actor_start;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_event_actors_copies,
    PORT_FN(0x8010BF20, St17_trail_flyer_main),
    PORT_FN(0x8010C014, St17_trail_flyer_init),
    PORT_FN(0x8010C0C0, St17_trail_flyer_wait),
    PORT_FN(0x8010C1C4, St17_trail_flyer_fly),
    PORT_FN(0x8010C30C, St17_trail_flyer_points),
    PORT_FN(0x8010C36C, St17_faller_main),
    PORT_FN(0x8010C6DC, St17_slider_main),
    PORT_FN(0x8010F23C, St17_slide_actor_main),
    PORT_FN(0x8010F35C, St17_ribbon_actor_main),
    PORT_FN(0x8010F41C, St17_ribbon_actor_init),
    PORT_FN(0x8010F4D4, St17_ribbon_actor_wait),
    PORT_FN(0x8010F520, St17_ribbon_actor_descend),
    PORT_FN(0x8010F5D0, St17_anim_pose_step),
    PORT_FN(0x8010F600, St17_ribbon_actor_points),
    PORT_FN(0x8010F724, St17_cut_actor_main),
    PORT_FN(0x8010F7DC, St17_cut_actor_init),
    PORT_FN(0x8010F944, St17_cut_actor_cut0_step),
    PORT_FN(0x8010F9C8, St17_cut_actor_cut9_step),
    PORT_FN(0x8010FA14, St17_cut_actor_cut10_step),
    PORT_FN(0x8010FAA0, St17_flyby_step))
