// Stage 0A's cue creatures: scripted creatures of the event scenes that
// play fixed sequences of runs, turns, drops and rises, waiting at set
// points for the scene's cue bytes of Event_state and answering through
// its handshake byte. Every routine takes the work, the event state and
// the address of the work's phase timer (+840), as the main hands them.
#pragma once

#include "src/q5_st0a/prelude.h"

namespace q5_st0a {

uint32_t St0a_cue_creature_main(module_instance* m, uint32_t work);
uint32_t St0a_cue_creature_hold(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_creature_walk(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);

// The step dispatcher over a step table, then the shadow while +842 is set.
struct cue_steps {
  uint32_t table;
};
uint32_t St0a_cue_steps(module_instance* m, const cue_steps& c, uint32_t work, uint32_t ev,
                        uint32_t timer);
constexpr auto St0a_cue_steps_a = St0a_cue_steps;
constexpr auto St0a_cue_steps_b = St0a_cue_steps;

uint32_t St0a_cue_appear_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_double_drop(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_run_signal(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_pause(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_back_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_dash_rise(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_spin_wait(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_double_drop2(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_wander(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);
uint32_t St0a_cue_rise_settle(module_instance* m, uint32_t work, uint32_t ev, uint32_t timer);

}  // namespace q5_st0a
