// Ruin_giant_part: one of the ruin giant's two detachable parts, in a
// 268-byte work. It rides on one of the giant's model parts; the giant
// sends it to stretch during a slam, to leap at the player during a launch
// (landing, waiting, and flying back when called), and at its collapse to
// hop beside the player or drop straight down, after which it is done.
//
// Its tables: the mode table (0 the stage's init, 1 Ruin_giant_part_main,
// 2 the stage's exit), run by Ruin_giant_part_top; the behaviours by +9 (0
// the stage's rest, 1 hop, 2 drop, 3 pulse, 4 leap), run by the main
// routine. The overlay's scratch vectors are shared by all part works.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_giant.h"

namespace stage_common {

struct giant_part_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t scratch;      // angle vector, scale vector; the main routine's saved position
  uint32_t hop_scratch;  // the player's position (8 bytes) and 16.16 position (16)
};

// The part's fields past the header (268-byte work).
constexpr field<int8_t> kPartJoint{13};  // the giant's model part it rides on
constexpr field<int16_t> kPartVelX{68};
constexpr field<int16_t> kPartVelY = kapu::kObjVelY;
constexpr field<int16_t> kPartVelZ = kapu::kObjVelZ;
constexpr field<uint32_t> kPartSpeedWord{68};  // +68 and +70 in one write
constexpr field<uint32_t> kPartAccelWord{76};  // +76 and +78 in one write
constexpr field<int16_t> kPartAccel = kapu::kObjAccelX;
constexpr uint32_t kPartMatrix = 140;
constexpr uint32_t kPartDrawPos = 172;  // position, model part number in its last halfword
constexpr field<int16_t> kPartDrawJoint{178};
constexpr field<uint32_t> kPartColour{180};
constexpr field<int16_t> kPartBehaviour{188};
constexpr field<uint16_t> kPartRandom{190};
constexpr field<int16_t> kPartTimer{192};
constexpr field<uint32_t> kPartTimerWord{192};  // timer and trail counter in one write
constexpr field<int16_t> kPartTrail{194};
constexpr field<uint8_t> kPartPower{196};
constexpr field<int16_t> kPartCountdown{198};
constexpr uint32_t kPartFront = 200;
constexpr field<uint32_t> kPartHitWord{208};
constexpr field<uint8_t> kPartHitKinds{211};
constexpr field<uint32_t> kPartGiant{240};
constexpr uint32_t kPartScale = 244;
constexpr field<int32_t> kPartScaleY{248};

// Behaviour flags (+188).
constexpr uint32_t kPartFinished = 0x0001;
constexpr uint32_t kPartDamageable = 0x0002;
constexpr uint32_t kPartSegment = 0x0008;
constexpr uint32_t kPartRiding = 0x0010;
constexpr uint32_t kPartShadowAhead = 0x0040;
constexpr uint32_t kPartSideBit = 0x40;  // of the part flags +14: the hop's side

uint32_t Ruin_giant_part_top(module_instance* m, const giant_part_tables& c, uint32_t work);
uint32_t Ruin_giant_part_main(module_instance* m, const giant_part_tables& c, uint32_t work);
uint32_t Ruin_giant_part_hop(module_instance* m, const giant_part_tables& c, uint32_t work);
uint32_t Ruin_giant_part_drop(module_instance* m, uint32_t work);
uint32_t Ruin_giant_part_pulse(module_instance* m, uint32_t work);
uint32_t Ruin_giant_part_leap(module_instance* m, uint32_t work);

}  // namespace stage_common
