// The player's ground states (stand, dash, walk, skate, turns and side step)
// and the steering routines they and the air states share: the fields of
// the player work they move by, the two-button test and the routines.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Fields of the player work the states drive.
constexpr port::field<int16_t> kPl00StopGlide{76};      // set when a walk stops
constexpr port::field<uint8_t> kPl00FrameEvent{166};    // 1 event, bit 7 footstep
constexpr port::field<uint8_t> kPl00FrameEnd{167};      // 255 at the last frame
constexpr port::field<int16_t> kPl00TurnSpeed{180};     // added to the heading each frame
constexpr port::field<int16_t> kPl00TurnAccel{182};     // last turn acceleration
constexpr port::field<int16_t> kPl00QuickTurnRate{270}; // heading step of a quick turn
constexpr uint32_t kPl00FootPart11 = 1024;              // part positions of the two feet
constexpr uint32_t kPl00FootPart14 = 1048;

// One direction record per quadrant q at +324 + 8q: the forward axis pair,
// its forward mask, the cross axis pair and the mask toward its negative side.
constexpr port::field<uint16_t> kDirAxisPair{0};
constexpr port::field<uint16_t> kDirAxisForward{2};
constexpr port::field<uint16_t> kDirCrossPair{4};
constexpr port::field<uint16_t> kDirCrossNegative{6};

// Frame bytes of the animations.
constexpr uint32_t kFrameEventEnd = 1;        // +166: the animation's event frame
constexpr uint32_t kFrameEventFootstep = 0x80;
constexpr uint32_t kFrameLast = 255;          // +167 at the last frame

// The upper-body shot animations the states request while a shot runs.
constexpr uint32_t kAnimArmSlotA = 64;
constexpr uint32_t kAnimArmSlotB = 96;
constexpr uint32_t kShotSlotABit = 0x40;      // bit 6 of +372: slot A fires

// A pair of buttons counts as exactly one held when the held word takes a
// bit of the mask but not all of them.
inline bool Pl00_one_held(uint32_t held, uint32_t mask) {
  return (held & mask) != 0 && (mask & ~held) != 0;
}

// Steering.
uint32_t Pl00_turn_by_pad(module_instance* m, uint32_t w, uint32_t accel, uint32_t max);
uint32_t Pl00_turn_step(module_instance* m, uint32_t w, uint32_t accel, uint32_t max,
                        uint32_t positive);
uint32_t Pl00_walk_move(module_instance* m, uint32_t w, uint32_t quadrant);
uint32_t Pl00_air_control(module_instance* m, uint32_t w, uint32_t quadrant);

// Ground states.
uint32_t Pl00_stand_act(module_instance* m, uint32_t w);
uint32_t Pl00_dash_act(module_instance* m, uint32_t w);
uint32_t Pl00_walk_act(module_instance* m, uint32_t w);
uint32_t Pl00_turn_act(module_instance* m, uint32_t w);
uint32_t Pl00_quick_turn_act(module_instance* m, uint32_t w);
uint32_t Pl00_side_step_act(module_instance* m, uint32_t w);
uint32_t Pl00_shot_enable_on(module_instance* m, uint32_t w);

// Skating (reached by address through the hook table) and its smoke puffs.
uint32_t Pl00_move_state(module_instance* m, uint32_t w);
uint32_t Pl00_foot_smoke(module_instance* m, uint32_t w, uint32_t effect, uint32_t kind);

}  // namespace kapu
