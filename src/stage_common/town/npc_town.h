// Npc_town, the town and interior stages' townspeople: the person's record
// (Npc_work, a 960-byte work), its start-up and frame routines, the talk
// check, the turn-back test after a talk, and the class rules that every
// behaviour of the family follows. Each copy runs on its overlay's tables.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// ---- Npc_work: the family's fields of the 960-byte work -------------------

constexpr field<uint8_t> kNpcBehaviour = kapu::kObjBehaviour;  // 0..8, the behaviour table's
constexpr field<uint8_t> kNpcSubState = kapu::kObjSubState;        // of behaviours 0..3
constexpr field<uint16_t> kNpcSubStateStep = kapu::kObjSubStateStep;  // the sub-state and its sub-step
constexpr field<uint8_t> kNpcMessage{12};      // message of the person's talk
constexpr field<uint8_t> kNpcPlaceFlags{13};   // kNpcFlag... below
constexpr field<uint8_t> kNpcParam1{14};       // behaviour parameters (placement data)
constexpr field<uint8_t> kNpcParam2{15};
constexpr field<uint32_t> kNpcTalkBlock{16};   // the family's talk data block
constexpr field<int16_t> kNpcSpeed = kapu::kObjVelX;        // forward, in 1/16 units a frame
constexpr field<uint32_t> kNpcVerticalWord{70};  // cleared when a walk starts
constexpr field<int16_t> kNpcSideSpeed = kapu::kObjVelZ;
constexpr field<int16_t> kNpcTurnTarget{100};  // heading a turn aims at
constexpr field<int16_t> kNpcLife = stage_common::kWorkHitPoints;
constexpr field<uint32_t> kNpcMotionWord{176};
constexpr field<uint16_t> kNpcTalkFlags{840};  // kNpcTalk... below
constexpr field<uint8_t> kNpcSavedAnim{842};   // animation when the talk began
constexpr field<uint8_t> kNpcTalkStep{843};
constexpr field<int16_t> kNpcSavedHeading{844};
constexpr field<int16_t> kNpcTalkTurnRate{846};
constexpr field<int16_t> kNpcStepFrames{848};  // also behaviour 2's turn rate
constexpr field<int16_t> kNpcHomeHeading{850};
constexpr uint32_t kNpcHome = 852;             // x, y, z and the pad halfword
constexpr field<int16_t> kNpcHomeZ{856};
constexpr uint32_t kNpcBehaviourFields = 860;  // halfwords +860 .. +870 of the behaviours
constexpr field<int16_t> kNpcActivation{872};  // half size of the activation square

// Placement flags +13.
constexpr uint32_t kNpcFlagFirstBehaviour = 0x07;
constexpr uint32_t kNpcFlagRuns = 0x08;
constexpr uint32_t kNpcFlagFarActivation = 0x10;
constexpr uint32_t kNpcFlagNoGround = 0x20;
constexpr uint32_t kNpcFlagNoTalkTurn = 0x40;
constexpr uint32_t kNpcFlagNoTurnBack = 0x80;

// Talk flags +840.
constexpr uint32_t kNpcTalkReady = 0x2;
constexpr uint32_t kNpcTalking = 0x4;

// Behaviour numbers the family's own code sets.
constexpr uint32_t kNpcTalkPlain = 4;
constexpr uint32_t kNpcTalkClass52 = 6;
constexpr uint32_t kNpcTalkClass17 = 7;
constexpr uint32_t kNpcTalkClass73 = 8;

// ---- the class rules ----------------------------------------------------------

// A model scale: +344, +346, +348.
struct npc_scale {
  uint32_t x, y, z;
};

// The rules of a person's class (byte +2) that the behaviours share: its
// animations, run speed, talk behaviour and start-up scale. The walk speed
// is the copy's table's (Npc_town_class_speed).
struct npc_town_class {
  uint32_t cls;

  static constexpr uint32_t kRunAnim = 2;

  uint32_t stand_anim() const;
  uint32_t walk_anim() const;
  // Class 83 draws one of its two gestures from `rand`.
  uint32_t gesture_anim(module_instance* m) const;
  uint32_t run_speed() const;
  uint32_t talk_behaviour() const;
  npc_scale start_scale() const;
};

// ---- the copies' tables ---------------------------------------------------------

// A copy's family data: the shadow words (12 bytes a class), the walk speeds
// (a byte a class), the talk data block stored into +16 and the behaviour
// table by +9; and the console address of the overlay's player nearness
// test, which the frame calls directly.
struct npc_town_tables {
  uint32_t shadows;
  uint32_t walk_speeds;
  uint32_t talk_block;
  uint32_t behaviours;
  uint32_t player_near;
};

// State 0: sets the person up and runs its first frame.
uint32_t Npc_town_init(module_instance* m, const npc_town_tables& c, uint32_t work);
// State 1: the person's frame while the player is within its activation
// square: the talk check, its behaviour, the ground, the animation, the
// shadow and the draw list.
uint32_t Npc_town_main(module_instance* m, const npc_town_tables& c, uint32_t work);
// Switches the person to its class's talk behaviour when the player
// addresses it; the interrupted behaviour's step is kept.
uint32_t Npc_town_talk_check(module_instance* m, uint32_t work);
// 1 when the interrupted step turns the person anyway after a talk (no turn
// back needed), by the animation saved when the talk began.
uint32_t Npc_town_facing_substate(module_instance* m, uint32_t work);
// The class's walk speed (mode 1) or run speed (any other mode).
uint32_t Npc_town_class_speed(module_instance* m, const npc_town_tables& c, uint32_t work,
                              uint32_t mode);

}  // namespace stage_common
