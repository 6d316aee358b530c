// The common talking character (Npc): a figure in a 960-byte work that
// stands and gestures, walks back and forth, walks a loop or wanders in a
// rectangle, and turns to talk when the player addresses it. Its state
// routine runs a behaviour (+9) from the copy's behaviour table; the moving
// behaviours run their sub-states (+10) and the talk behaviours their steps
// (+843) through dispatchers of their own tables.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// ---- a copy's tables ----------------------------------------------------------

// The frame's tables: the nine behaviour routines (by +9), the shadow rows
// (three words per class) and the talk-zone record the work points at.
struct npc_frame_tables {
  uint32_t behaviours;
  uint32_t shadow_rows;
  uint32_t talk_zone;
};

// Walk speeds, a byte per class.
struct npc_speeds {
  uint32_t walk;
};

// Behaviour 0's timers: four rows of 16 bytes.
struct npc_idle_tables {
  uint32_t timers;
};

// A choice table of 16 bytes, the three timer tables (16 bytes each) that
// follow a choice, and the walk speeds: the shuttle walk's and the loop
// walk's.
struct npc_choice_tables {
  uint32_t choices;
  uint32_t go_timers;
  uint32_t pause_timers;
  uint32_t turn_timers;
  uint32_t walk_speeds;
};

// The area wander's choices and walk-or-run bytes (row 0 and, 16 bytes on,
// row 1), its timers and the walk speeds.
struct npc_wander_tables {
  uint32_t choices;
  uint32_t walk_or_run;
  uint32_t timers;
  uint32_t walk_speeds;
};

// ---- the work -----------------------------------------------------------------

constexpr field<uint8_t> kNpcMessage{12};
constexpr field<uint8_t> kNpcPlacement{13};
constexpr uint8_t kPlaceFirstBehaviour = 0x07;
constexpr uint8_t kPlaceRun = 0x08;             // behaviours 2, 3: run instead of walk
constexpr uint8_t kPlaceFarRange = 0x10;        // activation half-size 10000
constexpr uint8_t kPlaceShuttleRow = 0x30;      // the shuttle walk's choice row x 16
constexpr uint8_t kPlaceNoGround = 0x20;        // no ground following
constexpr uint8_t kPlaceNoListenTurn = 0x40;    // behaviours 4, 5: no turn while listening
constexpr uint8_t kPlaceNoTurnBack = 0x80;      // behaviours 4, 5, 7: no waiting for the turn back
constexpr field<uint8_t> kNpcParamA{14};
constexpr field<uint8_t> kNpcParamB{15};
constexpr field<int16_t> kNpcSpeed = kapu::kObjVelX;
constexpr field<int16_t> kNpcVSpeed = kapu::kObjVelY;
constexpr field<int16_t> kNpcSideSpeed = kapu::kObjVelZ;
constexpr field<int16_t> kNpcTargetHeading{100};
constexpr field<uint8_t> kNpcAnimControl = kapu::kObjAnimControl;  // bit 7: the end record
constexpr uint8_t kAnimEndBit = 0x80;
constexpr field<uint8_t> kNpcAnim = kapu::kObjAnimNumber;      // wanted by the behaviours
constexpr field<uint8_t> kNpcAnimBefore = kapu::kObjAnimPrev;  // current at the frame's start
constexpr field<int16_t> kNpcTalkFlags{840};
constexpr uint16_t kTalkAddressable = 0x0002;
constexpr uint16_t kTalkTalking = 0x0004;
constexpr field<uint8_t> kNpcSavedAnim{842};
constexpr field<uint8_t> kNpcTalkStep = kObjTalkStep;
constexpr field<int16_t> kNpcSavedHeading{844};
constexpr field<int16_t> kNpcTalkTurnRate{846};
constexpr field<int16_t> kNpcTimer{848};
constexpr field<int16_t> kNpcHomeHeading{850};
constexpr uint32_t kNpcHome = 852;  // x, y, z and the halfword after them
constexpr field<int16_t> kNpcHomeX = kapu::kSvX.within(kNpcHome);
constexpr field<int16_t> kNpcHomeY = kapu::kSvY.within(kNpcHome);
constexpr field<int16_t> kNpcHomeZ = kapu::kSvZ.within(kNpcHome);
constexpr field<int16_t> kNpcNearHalf{872};

// Classes with rules of their own.
constexpr uint32_t kClassCameraTalk = 17;  // idle 1, gesture 1, talks under the event camera
constexpr uint32_t kClassFixedTalk = 52;   // talks without turning its body
constexpr uint32_t kClassPoseTalk = 73;    // gestures for 120 frames, talks in a pose
constexpr uint32_t kClassSlowRunner = 42;  // runs at 64, gesture 9, wanders on row 1
constexpr uint32_t kClassTwoGestures = 83;

// The behaviours that Npc_talk_check picks by class.
constexpr uint32_t kBehaviourTalk = 4;
constexpr uint32_t kBehaviourFixedTalk = 6;
constexpr uint32_t kBehaviourCameraTalk = 7;
constexpr uint32_t kBehaviourPoseTalk = 8;

// The turning animations behaviours 1 to 3 walk with.
constexpr uint32_t kAnimRun = 2;

// ---- rules every behaviour shares --------------------------------------------

uint32_t npc_class(module_instance* m, uint32_t work);
uint32_t npc_idle_anim(module_instance* m, uint32_t work);
uint32_t npc_walk_anim(module_instance* m, uint32_t work);
// The gesture animation of a class (a rand call for the class with two).
uint32_t npc_gesture_anim(module_instance* m, uint32_t cls);
uint32_t npc_walk_speed(module_instance* m, uint32_t walk_speeds, uint32_t work);
uint32_t npc_run_speed(uint32_t cls);
// The behaviours' timer: counts +848 down; true in the frame whose value
// before the count was 1 (a timer of 0 wraps and runs 65536 frames).
bool npc_wait_ends(module_instance* m, uint32_t work);
// Turns the heading toward `target` by at most `rate`; true once no turn
// was left.
bool npc_turn_to(module_instance* m, uint32_t work, int32_t target, int32_t rate);
// One walking step along the heading at the work's speed.
void npc_step(module_instance* m, uint32_t work);
// The player inside the 200 x 200 square 64 units ahead.
bool npc_player_ahead(module_instance* m, uint32_t work);
bool npc_anim_ended(module_instance* m, uint32_t work);
inline uint32_t npc_reverse(int32_t heading) { return (uint32_t(heading) & 0xFFF) ^ 0x800; }
// Puts the figure exactly on its home point with the given heading.
void npc_put_home(module_instance* m, uint32_t work, uint32_t heading);
// One 16-entry table byte picked by rand & 15.
uint32_t npc_pick(module_instance* m, uint32_t table);
// A stored rate or a clamped turn difference, as a signed halfword.
inline int32_t npc_half(uint32_t v) { return port::sext16(v); }

// ---- the frame ----------------------------------------------------------------

uint32_t Npc_init(module_instance* m, const npc_frame_tables& c, uint32_t work);
uint32_t Npc_main(module_instance* m, const npc_frame_tables& c, uint32_t work);
uint32_t Npc_player_near(module_instance* m, uint32_t work, int32_t ahead, int32_t half);
uint32_t Npc_talk_check(module_instance* m, uint32_t work);
uint32_t Npc_gesture_anim(module_instance* m, uint32_t cls);
// The class's standing and walking animations.
uint32_t Npc_stand_anim(module_instance* m, uint32_t cls);
uint32_t Npc_walk_anim(module_instance* m, uint32_t cls);
uint32_t Npc_move_speed(module_instance* m, const npc_speeds& c, uint32_t work, uint32_t mode);

// ---- behaviour 0, standing ----------------------------------------------------

uint32_t Npc_idle_setup(module_instance* m, const npc_idle_tables& c, uint32_t work);
uint32_t Npc_idle_gesture_start(module_instance* m, uint32_t work);
uint32_t Npc_idle_gesture_end(module_instance* m, uint32_t work);
uint32_t Npc_idle_anim_end(module_instance* m, uint32_t work);

// ---- behaviour 1, shuttle walk ------------------------------------------------

uint32_t Npc_shuttle_setup(module_instance* m, const npc_choice_tables& c, uint32_t work);
uint32_t Npc_shuttle_choose(module_instance* m, const npc_choice_tables& c, uint32_t work);
uint32_t Npc_shuttle_walk(module_instance* m, uint32_t work);
uint32_t Npc_wait_then_choose(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_turn_back(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_turn_look(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_gesture_start(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_gesture_end(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_turn_leg(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_blocked(module_instance* m, uint32_t work);
uint32_t Npc_shuttle_anim9_end(module_instance* m, uint32_t work);

// ---- behaviour 2, loop walk ---------------------------------------------------

uint32_t Npc_loop_setup(module_instance* m, uint32_t work);
uint32_t Npc_loop_choose(module_instance* m, const npc_choice_tables& c, uint32_t work);
uint32_t Npc_loop_straight(module_instance* m, uint32_t work);
uint32_t Npc_loop_curve(module_instance* m, uint32_t work);
uint32_t Npc_loop_turn_around(module_instance* m, uint32_t work);
uint32_t Npc_loop_blocked(module_instance* m, uint32_t work);
// The second compiled form of the choice, on its overlay's tables.
constexpr auto Npc_loop_choose2 = Npc_loop_choose;

// ---- behaviour 3, area wander -------------------------------------------------

uint32_t Npc_wander_setup(module_instance* m, const npc_wander_tables& c, uint32_t work);
uint32_t Npc_wander_choose(module_instance* m, const npc_wander_tables& c, uint32_t work);
uint32_t Npc_wander_walk(module_instance* m, uint32_t work);
uint32_t Npc_wander_circle(module_instance* m, uint32_t work);
uint32_t Npc_wander_turn(module_instance* m, uint32_t work);
uint32_t Npc_wander_blocked(module_instance* m, uint32_t work);
constexpr auto Npc_wander_choose2 = Npc_wander_choose;

// ---- behaviours 4 to 8, talk --------------------------------------------------

// The talk behaviours' step dispatcher: the routine of its table at +843.
constexpr auto Npc_talk_step_dispatch = Obj_state843_dispatch;

uint32_t Npc_facing_substate(module_instance* m, uint32_t work);
uint32_t Npc_talk_begin(module_instance* m, uint32_t work);
uint32_t Npc_talk_listen(module_instance* m, uint32_t work);
uint32_t Npc_talk_gesture(module_instance* m, uint32_t work);
uint32_t Npc_talk_turn_back(module_instance* m, uint32_t work);
uint32_t Npc_talk_fixed_begin(module_instance* m, uint32_t work);
uint32_t Npc_talk_fixed_listen(module_instance* m, uint32_t work);
uint32_t Npc_talk_fixed_end(module_instance* m, uint32_t work);
uint32_t Npc_talk_cam_begin(module_instance* m, uint32_t work);
uint32_t Npc_talk_cam_open(module_instance* m, uint32_t work);
uint32_t Npc_talk_cam_listen(module_instance* m, uint32_t work);
uint32_t Npc_talk_cam_resume(module_instance* m, uint32_t work);
uint32_t Npc_talk_cam_end(module_instance* m, uint32_t work);
uint32_t Npc_talk_pose_begin(module_instance* m, uint32_t work);
uint32_t Npc_talk_pose_listen(module_instance* m, uint32_t work);
uint32_t Npc_talk_pose_end(module_instance* m, uint32_t work);

}  // namespace stage_common
