// The floater: a small creature of the underground ruins in a 268-byte work
// that bobs as it wanders over the floor, turns back at walls, rests, hops
// wherever the floor height changes, closes in on the player once its sight
// record reports him and hops at him; one strike of an attack volume knocks
// it away tumbling, and it bursts.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// The floater's fields of its 268-byte work (the header, state bytes and
// previous-position block are the common ones).
constexpr field<int16_t> kFloaterForward = kapu::kObjVelX;
constexpr field<int16_t> kFloaterVertical = kapu::kObjVelY;
constexpr field<uint32_t> kFloaterSpeeds{68};   // forward and vertical in one store
constexpr field<int16_t> kFloaterSide = kapu::kObjVelZ;
constexpr field<int16_t> kFloaterGravity = kapu::kObjAccelY;
constexpr field<int16_t> kFloaterPitch = kapu::kObjAngleX;
constexpr field<int16_t> kFloaterRoll = kapu::kObjAngleZ;
constexpr uint32_t kFloaterMatrix = 140;
constexpr uint32_t kFloaterDrawPos = 172;       // +20..+27 with the bob on y
constexpr field<int16_t> kFloaterDrawY{174};
constexpr field<uint32_t> kFloaterColour{180};
constexpr field<uint8_t> kFloaterBobIndex{204};  // 0..31
constexpr field<uint8_t> kFloaterTurnSide{205};  // 0: wander turns by -64
constexpr field<int16_t> kFloaterWanderTimer{206};
constexpr field<int16_t> kFloaterRestTimer{208};
constexpr field<int16_t> kFloaterChaseTimer{210};
constexpr field<int16_t> kFloaterTumbleTimer{212};
constexpr field<int16_t> kFloaterTurnTarget{214};
constexpr uint32_t kFloaterSight = 216;
constexpr field<uint32_t> kFloaterSeen{232};
constexpr field<uint32_t> kFloaterContact{236};
constexpr uint32_t kFloaterVolume = 240;         // x, y - 40, z and the fourth halfword
constexpr field<int16_t> kFloaterVolumeY{242};
constexpr uint32_t kFloaterReceiver = 248;
constexpr field<uint32_t> kFloaterHitWord{kFloaterReceiver};
constexpr field<uint16_t> kFloaterPower{264};    // on the body volume during a hop
constexpr field<int16_t> kFloaterPitchRate{266};

// Contact bits of the frame (+236).
constexpr uint32_t kFloaterWallStop = 0x1;
constexpr uint32_t kFloaterStanding = 0x2;
constexpr uint32_t kFloaterStepUndone = 0x4;

// The behaviours (+9).
constexpr uint32_t kFloaterWander = 0;
constexpr uint32_t kFloaterTurnBack = 1;
constexpr uint32_t kFloaterWatch = 2;
constexpr uint32_t kFloaterRest = 3;
constexpr uint32_t kFloaterChase = 4;
constexpr uint32_t kFloaterHop = 5;
constexpr uint32_t kFloaterStruck = 6;
constexpr uint32_t kFloaterReleaseMode = 2;

// A copy's tables (overlay data): the mode table (+8), the collision
// record named by +120, the behaviour table (+9), the bob offsets (32 i16 by
// the bob index) and the wander and rest durations (8 i16), and the copy's
// own per-frame routine, which the action pick runs.
struct floater_tables {
  uint32_t modes;
  uint32_t collision;
  uint32_t behaviours;
  uint32_t bob;
  uint32_t timers;
  uint32_t main;
};

// Mode 0: start-up, ending with an action pick.
uint32_t Floater_init(module_instance* m, const floater_tables& c, uint32_t work);
// Wander (seven in eight) or rest and watch, then the per-frame routine once.
uint32_t Floater_action_pick(module_instance* m, const floater_tables& c, uint32_t work);
// Mode 1: the per-frame routine.
uint32_t Floater_main(module_instance* m, const floater_tables& c, uint32_t work);
// The struck check: a blow of an attack volume knocks it away (behaviour 6).
uint32_t Floater_hit(module_instance* m, uint32_t work);
// The ground step: map collision, and the contact bits of the frame.
uint32_t Floater_ground(module_instance* m, uint32_t work);
// The body volume.
uint32_t Floater_attack(module_instance* m, uint32_t work);
// The chase set-up once the sight check reported the player.
uint32_t Floater_notice_check(module_instance* m, uint32_t work);
// The contact dispatch: 1 after a wall, -1 after a floor-height change,
// else 0.
uint32_t Floater_contact(module_instance* m, uint32_t work);
// The wall reaction: step undone, turn back toward the reversed heading.
uint32_t Floater_wall(module_instance* m, uint32_t work);
// The start of a hop, with the class's attack power on the body.
uint32_t Floater_bounce(module_instance* m, uint32_t work);

// The actions' move along the heading by +68/+70/+72.
void floater_move(module_instance* m, uint32_t work);

// The actions (behaviours 0 to 6).
uint32_t Floater_pitch_in(module_instance* m, uint32_t work);
uint32_t Floater_wander(module_instance* m, const floater_tables& c, uint32_t work);
uint32_t Floater_turn_back(module_instance* m, const floater_tables& c, uint32_t work);
uint32_t Floater_rest(module_instance* m, const floater_tables& c, uint32_t work);
uint32_t Floater_face(module_instance* m, uint32_t work);
uint32_t Floater_chase(module_instance* m, uint32_t work);
uint32_t Floater_air_a(module_instance* m, uint32_t work);
uint32_t Floater_air_b(module_instance* m, uint32_t work);
uint32_t Floater_struck(module_instance* m, uint32_t work);

}  // namespace stage_common
