// St00_emerger: a creature of stage 00 in a 960-byte work (the leaper's
// layout) that lies flat, its model scaled to no depth, until the player
// comes near; it then grows to full depth in 9 frames while sliding 64
// units ahead, and turns into an object of class 3, variant 0x40, whose
// family takes the work over from its set-up on the next frame. It takes
// no damage and its body volume does no harm while it waits and grows.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_leaper.h"

namespace q5_st00 {

struct emerger_tables {
  uint32_t modes;       // 0 the set-up, 1 the act
  uint32_t behaviours;  // 0 wait, 1 grow
  uint32_t animation;   // stored in +120
};

// The model matrix and the scale vector whose z, the depth, grows.
constexpr uint32_t kEmergerMatrix = 520;
constexpr uint32_t kEmergerScale = 892;
constexpr field<int32_t> kEmergerScaleX{892};
constexpr field<int32_t> kEmergerScaleY{896};
constexpr field<int32_t> kEmergerDepth{900};
constexpr field<uint8_t> kEmergerLying{255};  // 255 until it starts growing
// Flags beyond the shared ones (+840).
constexpr uint32_t kEmergerSpent = 0x0004;
constexpr uint32_t kEmergerVolume = 0x0008;
constexpr uint32_t kEmergerSensor = 0x0010;
constexpr uint32_t kEmergerScaled = 0x0020;
constexpr uint32_t kEmergerSensorOn = 0x0040;

uint32_t St00_emerger_main(module_instance* m, const emerger_tables& c, uint32_t work);
uint32_t St00_emerger_init(module_instance* m, const emerger_tables& c, uint32_t work);
uint32_t St00_emerger_act(module_instance* m, const emerger_tables& c, uint32_t work);
uint32_t St00_emerger_damage(module_instance* m, uint32_t work);
uint32_t St00_emerger_wait(module_instance* m, uint32_t work);
uint32_t St00_emerger_grow(module_instance* m, uint32_t work);

}  // namespace q5_st00
