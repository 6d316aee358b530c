// The Kickable: a thrown sprite in a 268-byte work that flies under
// gravity, bounces off the map, can be kicked back along the player's
// facing, shatters when other attacks or solid works strike it, and blinks
// and vanishes some time after it lands. Its frame, states, motion and the
// effect works it leaves, each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's state routine table and frame table (six 4-byte entries per
// set, u at byte 0 and v at byte 2; the second set 24 bytes further).
struct kickable_tables {
  uint32_t states;
  uint32_t frames;
};

// The Kickable's fields past the header.
constexpr field<uint8_t> kKickKicked{10};
constexpr field<uint16_t> kKickKickedHalf{10};
constexpr field<uint8_t> kKickFlightFrames{12};
constexpr field<int8_t> kKickLandedFrames{13};
constexpr field<uint8_t> kKickBits{14};
constexpr field<uint16_t> kKickBitsHalf{14};
constexpr field<uint8_t> kKickFrame{15};
constexpr field<uint8_t> kKickRiding{118};
constexpr uint32_t kKickSprite = 136;  // Sprite_rec, and 32 more bytes the effects copy
constexpr uint32_t kKickSpriteBlock = 52;
constexpr field<uint32_t> kKickHitWord{156};  // at launch: the forward power
constexpr field<int32_t> kKickPower{156};
constexpr field<int16_t> kKickLift{160};      // at launch (low halfword of the word)
constexpr field<int16_t> kKickHeading{100};

// Subtype bits (+3).
constexpr uint32_t kKickStill = 0x01;      // no animation, attack volume or contact test
constexpr uint32_t kKickSecondSet = 0x80;  // the frame table's second set

uint32_t Kickable_main(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_launch(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_flight(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_landed(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_vanish(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_rest(module_instance* m, const kickable_tables& c, uint32_t work);
uint32_t Kickable_velocity_step(module_instance* m, uint32_t work);
uint32_t Kickable_fly(module_instance* m, uint32_t work);
uint32_t Kickable_debris_setup(module_instance* m, uint32_t work, uint32_t effect);
uint32_t Kickable_spark_setup(module_instance* m, uint32_t work, uint32_t effect);

}  // namespace stage_common
