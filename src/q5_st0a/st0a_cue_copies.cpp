// q5_st0a's cue creatures: the main routine, the four type routines and
// the ten step sequences.
#include "src/q5_st0a/st0a_cue.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The two step tables the dispatcher types run.
constexpr cue_steps kStepsA{0x80115948};
constexpr cue_steps kStepsB{0x80115960};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_cue_copies,
    PORT_FN(0x80102DA8, St0a_cue_creature_main),
    PORT_FN(0x80102E8C, St0a_cue_creature_hold),
    PORT_FN(0x80102F58, St0a_cue_creature_walk),
    PORT_LIB_FN(0x80103028, St0a_cue_steps_a, kStepsA),
    PORT_FN(0x80103098, St0a_cue_appear_wait),
    PORT_FN(0x80103168, St0a_cue_double_drop),
    PORT_FN(0x80103384, St0a_cue_run_signal),
    PORT_FN(0x801034B4, St0a_cue_pause),
    PORT_FN(0x80103530, St0a_cue_back_wait),
    PORT_FN(0x80103630, St0a_cue_dash_rise),
    PORT_LIB_FN(0x8010387C, St0a_cue_steps_b, kStepsB),
    PORT_FN(0x801038EC, St0a_cue_spin_wait),
    PORT_FN(0x80103A3C, St0a_cue_double_drop2),
    PORT_FN(0x80103C58, St0a_cue_wander),
    PORT_FN(0x80103E24, St0a_cue_rise_settle))
