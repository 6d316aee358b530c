// The old city factory's twin-arm turret: the second object riding on the
// walking machine's body. It turns on its own, fires charged shots and
// volleys from its two arms (damaged apart, smoking once destroyed), and
// when the machine dies topples, falls and burns until flag 82.
#pragma once

#include "src/q5_st19/prelude.h"

namespace q5_st19 {

uint32_t St19_turret_main(module_instance* m, uint32_t work);
uint32_t St19_turret_init(module_instance* m, uint32_t work);
uint32_t St19_turret_active(module_instance* m, uint32_t work);
uint32_t St19_turret_free(module_instance* m, uint32_t work);
uint32_t St19_turret_arm_damage(module_instance* m, uint32_t work);
uint32_t St19_turret_wreck(module_instance* m, uint32_t work);
uint32_t St19_turret_topple(module_instance* m, uint32_t work);
uint32_t St19_turret_drop(module_instance* m, uint32_t work);
uint32_t St19_turret_fall(module_instance* m, uint32_t work);
uint32_t St19_turret_burn(module_instance* m, uint32_t work);

// Attack phases, volleys and tracking.
uint32_t St19_turret_charge_shot(module_instance* m, uint32_t work);
uint32_t St19_turret_guns_rest(module_instance* m, uint32_t work);
uint32_t St19_turret_face_carrier(module_instance* m, uint32_t work);
uint32_t St19_turret_volley_wait(module_instance* m, uint32_t work);
uint32_t St19_turret_volley(module_instance* m, uint32_t work);
uint32_t St19_turret_follow(module_instance* m, uint32_t work);

namespace st19_turret {

// The fields both halves use.
constexpr field<uint8_t> kCarrierSlot{12};
constexpr field<uint8_t> kCommand{13};
constexpr uint32_t kCommandRealign = 0x04;
constexpr field<uint8_t> kNextArm{11};
constexpr uint32_t kVec16 = 788;   // 16.16 scratch vector
constexpr uint32_t kVec = 804;     // i16 scratch vector
// The two arms: hit records, hit points, emitter words and smoke points.
constexpr uint32_t kArm1Hit = 752, kArm2Hit = 760;
constexpr field<int16_t> kArmHp1{812};
constexpr field<int16_t> kArmHp2{814};
constexpr field<uint32_t> kArm1Emitter{712};
constexpr field<uint32_t> kArm2Emitter{716};
constexpr uint32_t kArm1Smoke = 728, kArm2Smoke = 736;
constexpr field<int16_t> kPitch1{816};  // the arms' gun pitches
constexpr field<int16_t> kPitch2{818};
constexpr field<int16_t> kChargeDelay{820};
constexpr field<uint8_t> kAttackFlags{845};
constexpr uint32_t kHeldShot = 0x01, kOwnsHeading = 0x08;

// The carrier's target point 3072 ahead of it, in +804 (and its 16.16
// mirror in +788); the carrier's work.
uint32_t carrier_target(module_instance* m, uint32_t work);
// Turns the heading toward `point` by at most `step`; the turn taken.
int32_t turn_to(module_instance* m, uint32_t work, uint32_t point, uint32_t step);

}  // namespace st19_turret

}  // namespace q5_st19
