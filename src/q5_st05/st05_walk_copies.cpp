// q5_st05's scripted walk scene: its states, part 1's steps, the
// expression channels and part 2's script steps.
#include "src/q5_st05/st05_walk.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_walk_copies,
    PORT_FN(0x80102AA8, St05_walk_scene_setup),
    PORT_FN(0x80102BDC, St05_walk_scene_play),
    PORT_FN(0x80102E3C, St05_walk_scene_end),
    PORT_FN(0x8010301C, St05_walk_scene_player_steps),
    PORT_FN(0x801032A0, St05_walk_scene_cast_steps),
    PORT_FN(0x80103560, St05_step_talk),
    PORT_FN(0x80103610, St05_step_talk_end),
    PORT_FN(0x80103660, St05_step_fx_clear),
    PORT_FN(0x801036C8, St05_step_cast_signal),
    PORT_FN(0x80103744, St05_cast0_advance),
    PORT_FN(0x80103768, St05_expr_start),
    PORT_FN(0x801037CC, St05_expr_step))
