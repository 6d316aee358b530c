#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_cue_actors.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st07/st07_state_puppets.h"
#include "src/q5_st07/st07_cue_channels.h"

namespace q5_st07 {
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

namespace {

// Actor 1 on channel set 1; actor 2 on set 2, whose phase-6 list serves
// both channels.
constexpr st07_cue_actor kActor1{0x801068E8, 0x8010687C, 0x8010682C, 0x801068AC, 0x80106844, &kSet1};
constexpr st07_cue_actor kActor2{0x80106BCC, 0x80106B7C, 0x80106B0C, 0x80106B7C, 0x80106B20, &kSet2};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_cue_actors,
    PORT_LIB_FN(0x80103460, St07_cue_actor1_init, kActor1),
    PORT_LIB_FN(0x8010377C, St07_cue_actor1_main, kActor1),
    PORT_LIB_FN(0x80103EDC, St07_cue_actor2_init, kActor2),
    PORT_LIB_FN(0x80104320, St07_cue_actor2_main, kActor2))
