// The event-scene cast's scene actor: a class routine that binds the
// actor's model and starts its channel set's cue lists in the first frame,
// then each frame runs its behaviour, moves and animates it unless held,
// and syncs its texture-cell channels.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's behaviour table and its channel set's sync routine.
struct cast_actor_main {
  uint32_t behaviours;
  uint32_t sync;
};

// A scene actor's main, its set's two cue pointers and the cue lists the
// set-up starts them on.
struct scene_actor {
  cast_actor_main main;
  uint32_t cue_a;
  uint32_t cue_b;
  uint32_t cues_a;
  uint32_t cues_b;
};

// First-frame set-ups: drawn, model, scale 512 each way, colour 0x4210,
// state stepped; the first also starts animation 0.
uint32_t Scene_actor_init_anim(module_instance* m, uint32_t work);
uint32_t Scene_actor_init(module_instance* m, uint32_t work);
// First-frame set-up: model, scale 512 each way, colour 0x4210, cue lists.
uint32_t Scene_actor_setup(module_instance* m, const scene_actor& c, uint32_t work);
// Behaviour, position and animation (unless held), channels.
uint32_t Cast_actor_main(module_instance* m, const cast_actor_main& c, uint32_t work);
constexpr auto Talk_actor_main = Cast_actor_main;
uint32_t Scene_actor_main(module_instance* m, const scene_actor& c, uint32_t work);
// The class routine: set-up when not yet set up, then main in the same call.
uint32_t Scene_actor_run(module_instance* m, const scene_actor& c, uint32_t work);

// The class routine of the actors that start animation 0 at set-up: the
// set-up when not yet set up, then the copy's move-and-animate routine.
struct scene_actor_run2 {
  uint32_t move;
};
uint32_t Scene_actor_run2(module_instance* m, const scene_actor_run2& c, uint32_t work);

// A talk actor's set-up: its set's cue pointers and the two pairs of cue
// lists it chooses between by the event number (the first pair for
// `event`).
struct talk_actor_cues {
  uint32_t cue_a;
  uint32_t cue_b;
  uint32_t event;
  uint32_t event_cues_a;
  uint32_t event_cues_b;
  uint32_t cues_a;
  uint32_t cues_b;
};
// Drawn, model bound, the cue lists chosen by the event, scale 512 each
// way, colour 0x4210, state stepped.
uint32_t Talk_actor_init(module_instance* m, const talk_actor_cues& c, uint32_t work);

}  // namespace stage_common
