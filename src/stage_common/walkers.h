// Routines the walking figures of the field and town stages share: the
// roaming walker's move, turn, talk-facing, tip-over and rise-away, and the
// walker step and talk-start routines the Ambler and other talkers call.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's talk point: three words (x, y, z) in its overlay's data that the
// event camera looks at during a talk.
struct talk_point {
  uint32_t point;
};

// ---- the roaming walker -------------------------------------------------------

uint32_t Npc_move_or_vanish(module_instance* m, uint32_t work, uint32_t out);
uint32_t Npc_turn_step_set(module_instance* m, uint32_t work, uint32_t flags);
// Takes up the player's talk: the camera onto the talk point, a turn speed
// toward the player; 1 when the player addressed this work.
uint32_t Npc_talk_face_start(module_instance* m, const talk_point& c, uint32_t work);
uint32_t Roamer_tip_over(module_instance* m, uint32_t work);
uint32_t Roamer_rise_away(module_instance* m, uint32_t work);

// ---- walker step and talk start -----------------------------------------------

uint32_t Obj_gravity_land(module_instance* m, uint32_t work, uint32_t contact);
uint32_t Walker_turn_step_set(module_instance* m, uint32_t work, uint32_t contact);
uint32_t Npc_talk_start(module_instance* m, const talk_point& c, uint32_t work);
// The talk start with a turn speed toward the player: the roaming walker's
// form.
constexpr auto Npc_talk_face_start2 = Npc_talk_face_start;
uint32_t Ambler_resume(module_instance* m, uint32_t work);

}  // namespace stage_common
