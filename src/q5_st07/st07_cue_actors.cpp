#include "src/q5_st07/st07_cue_actors.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st07/st07_state_puppets.h"

namespace stage_common {
namespace {

// Phase 6 has cue lists of its own.
constexpr int32_t kPhaseCuesOwn = 6;

}  // namespace

// The set-up: the puppet's, and both channels' cue lists chosen by the
// phase; then the first frame at once.
uint32_t St07_cue_actor_init(module_instance* m, const st07_cue_actor& c, uint32_t work) {
  fn_frame f(m);
  st07_puppet_setup(m, work);
  const bool own = load_s8(m, kapu::kRoomSubIndex) == kPhaseCuesOwn;
  store_u32(m, c.channels->a.cue, own ? c.cues_a_phase6 : c.cues_a);
  store_u32(m, c.channels->b.cue, own ? c.cues_b_phase6 : c.cues_b);
  St07_cue_actor_main(m, c, work);
  return 0;
}

// Each frame: the puppet's state, position and tick (held by +12), then
// the face channels take their cues and step, also while held.
uint32_t St07_cue_actor_main(module_instance* m, const st07_cue_actor& c, uint32_t work) {
  fn_frame f(m);
  st07_puppet_frame(m, c.states, work);
  Cast_uv_channels_sync(m, *c.channels, work);
  return 0;
}

}  // namespace stage_common

PORT_GAME_FILE(st07_cue_actors)
