// The sequence stages' event (stages 15, 16 and 18): the room routine that
// starts its one event, the event's routine (hold, load, fade, scene,
// script, ending), the room change its script makes while the event keeps
// running, the script routines that drive the cast, and the play-time screen
// that closes it.
#pragma once

#include "src/stage_common/prelude.h"
#include "src/stage_common/room_step.h"
#include "src/stage_common/town/sprite_seq.h"

namespace stage_common {

// The stage's room-event start only restarts the room routines.
constexpr auto Stage_room_event_clear = Room_step_clear;
// The script routine that gives cast 0 behaviour 4 on its first frame.
constexpr auto Event_script_cast0_set4 = Obj_link_state4_set;

// Where the overlay's own routines answer: the scene set-up.
struct st15_event {
  uint32_t scene_setup;
};

// A room routine's event, started once per room visit.
struct room_event {
  uint32_t event;
};
uint32_t Room_event_start_once(module_instance* m, const room_event& c, uint32_t room_work);
constexpr auto St15_event74_start = Room_event_start_once;
constexpr auto St16_event49_start = Room_event_start_once;
constexpr auto St16_event50_start = Room_event_start_once;
constexpr auto St18_room_event48 = Room_event_start_once;
uint32_t Sequence_room_change(module_instance* m, uint32_t room);
uint32_t Sequence_event_a(module_instance* m, const st15_event& c, uint32_t ev);
uint32_t Sequence_script_a1(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a2(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a3(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a4(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a5(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a6(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a7(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a8(module_instance* m, uint32_t ev);
uint32_t Sequence_script_a9(module_instance* m, uint32_t ev);
uint32_t Sequence_script_time_show(module_instance* m, uint32_t ev);

}  // namespace stage_common
