// Stage 00's own routines of the ruin giant: the set-up that makes its two
// parts and picks the dormant or the active start, and five of its
// behaviours: the approach, the rush with its camera-shaking footfalls, the
// stagger, the arena patrol and the dormant wait for a trigger box. The
// family's main, act, damage and other behaviours are ruin_giant.h's.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/ruin_giant.h"

namespace q5_st00 {

// The stage's giant data: boxes are four i16 (x0, z0, width, depth); paths
// 16-byte points; dust three i16 forward offsets.
struct st00_giant_tables {
  uint32_t animation;   // the animation table the set-up stores in +120
  uint32_t start_box;   // player inside: the patrol hands over to behaviour 10
  uint32_t walk_box;    // where the patrol may walk (far edges inside)
  uint32_t arena_box;   // the player outside: the patrol gives up (far edges inside)
  uint32_t trigger1;    // the dormant giant's first trigger and path
  uint32_t path1;
  uint32_t trigger2;
  uint32_t path2;
  uint32_t dust;
};

// The parts' fields as the set-up writes them (268-byte works).
constexpr field<uint8_t> kPartParentSlot = kapu::kObjParamByte0;
constexpr field<uint8_t> kPartStartFlags = kapu::kObjParamByte2;
constexpr uint32_t kPartStartHidden = 0x01;

constexpr field<int16_t> kGiantPathPoints = kGiantRouteIndex;  // +1310
constexpr field<uint32_t> kGiantPath = kGiantRoute;            // +1312
constexpr field<uint8_t> kGiantActive{263};                    // 255 after the active start

uint32_t Ruin_giant_init(module_instance* m, const st00_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_approach(module_instance* m, uint32_t work);
uint32_t Ruin_giant_rush(module_instance* m, const st00_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_stagger(module_instance* m, uint32_t work);
uint32_t Ruin_giant_patrol(module_instance* m, const st00_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_wait_trigger(module_instance* m, const st00_giant_tables& c, uint32_t work);

}  // namespace q5_st00
