// What the player's airborne, hit and ledge states share: the state words
// they store in one write, the animation frame bytes they wait on, their
// sounds and the player routines they reach by console address.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

constexpr uint32_t kStLedgeHang = 13;

// Words stored in one write: mode and state (+8), vertical and side speed
// (+70), airborne and its previous value (+116).
constexpr port::field<uint16_t> kPl00ModeState{8};
constexpr port::field<uint16_t> kPl00AirborneBoth{116};
constexpr port::field<uint32_t> kPl00VSideWord{70};

// State and sub-state as one halfword store at +9.
constexpr uint32_t state_sub(uint32_t state, uint32_t sub) { return state | sub << 8; }
constexpr uint32_t kLandingStateSub = state_sub(kStMoveJump, 6);  // the landing every airborne state ends in
constexpr uint32_t kFallingStateSub = state_sub(kStJump, 5);      // the fall of the standing jump

// The first channel's frame bytes: the frame event (+166) and the mark of
// the last frame (+167).
constexpr port::field<uint8_t> kPl00AnimEvent{166};
constexpr port::field<uint8_t> kPl00AnimEnd{167};
constexpr uint32_t kAnimEventFrame = 1;
constexpr uint32_t kAnimLastFrame = 255;

// Whole-unit position of the 16.16 words.
constexpr uint32_t kPosFractionBits = 16;

// Sounds.
constexpr uint32_t kSoundTakeOff = 146;
constexpr uint32_t kSoundLanding = 147;

// Player routines reached by console address.
constexpr uint32_t kPl00AirControl = 0x8003E068;  // airborne steering, move and landing
constexpr uint32_t kPl00FootSmoke = 0x80042528;   // a smoke puff at a foot
constexpr uint32_t kPl00FallStart = 0x8003EE68;   // puts the player into a fall

}  // namespace kapu
