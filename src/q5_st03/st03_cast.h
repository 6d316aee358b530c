// Stage 03's cast: the four kinds of talking figure its scenes and rooms
// steer (a 960-byte work each). They share one frame: the behaviour of +9
// from the kind's table runs, then the animation it asks for in +172 starts
// or goes on, a shadow drops and the figure enters the solid-body list.
// Event scripts steer a figure through its behaviour byte and sub-state, its
// link bytes (+12, +13: slot ids of works to face or walk to) and the reset
// bit of +840. The behaviours wait for the event's cues, answer the player,
// face and walk.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st03/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st03::st03 {

// How a kind picks its first behaviour at start-up.
enum class cast_first : uint8_t {
  by_variant,  // variant 0..4 -> behaviours 0, 2, 3, 4, 5 (2: pose 16 from frame 29)
  zero,        // behaviour 0
  five_if_variant,  // 5 when the variant byte is set, else 0; +8 written alone
  three,       // behaviour 3
};

// A kind of figure: its tables and records in the stage data, its size and
// the rules it differs by.
struct cast_kind {
  uint32_t behaviours;  // routine words by +9
  int16_t scale;        // +344, +346, +348
  bool model_by_variant;  // the model key is byte +3 when it is set
  uint32_t collision;   // the 12-byte map-collision record for +120
  uint32_t data;        // the record for +16, or 0
  uint32_t scratch;     // 16 bytes where the start-up keeps the 16.16 position
  cast_first first;
  uint32_t solid_kind;  // func_80051B68's kind
  bool reset_clears_behaviour;
};

// Fields of a figure's work.
constexpr field<int16_t> kCastSpeed = kapu::kObjVelX;       // forward speed
constexpr field<int16_t> kCastSpeedY = kapu::kObjVelY;
constexpr field<int16_t> kCastSpeedZ = kapu::kObjVelZ;
constexpr field<int16_t> kCastTurnSpeed{100};  // largest heading change a frame
constexpr field<int16_t> kCastLife = stage_common::kWorkHitPoints;
constexpr field<uint32_t> kCastData{16};
constexpr field<uint8_t> kCastLink1{12};
constexpr field<uint8_t> kCastLink2{13};
constexpr field<uint8_t> kCastFootstep = kapu::kObjAnimEvent;   // 1 on a footstep frame
constexpr field<uint16_t> kCastControl{840};
constexpr uint16_t kCastResetBit = 0x0001;
constexpr field<int16_t> kCastRandom{842};
constexpr uint32_t kCastTarget = 852;          // the point to face or walk to (8 bytes)
constexpr field<int16_t> kCastTargetX{852};
constexpr field<int16_t> kCastTargetZ{856};

// State 0: sets the figure up and runs its first frame.
uint32_t St03_cast_init(module_instance* m, const cast_kind& c, uint32_t work);
// State 1: the figure's frame.
uint32_t St03_cast_main(module_instance* m, const cast_kind& c, uint32_t work);

}  // namespace q5_st03::st03
