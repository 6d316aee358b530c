// What the player's airborne, hit and ledge states share: the state words
// they store in one write, their sounds, and the fall they start.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Words stored in one write: mode and state (+8), vertical and side speed
// (+70), airborne and its previous value (+116).
constexpr port::field<uint16_t> kPl00ModeState{8};
constexpr port::field<uint16_t> kPl00AirborneBoth{116};
constexpr port::field<uint32_t> kPl00VSideWord{70};

// State and sub-state as one halfword store at +9.
constexpr uint32_t state_sub(uint32_t state, uint32_t sub) { return state | sub << 8; }
constexpr uint32_t kLandingStateSub = state_sub(kStMoveJump, 6);  // the landing every airborne state ends in
constexpr uint32_t kFallingStateSub = state_sub(kStJump, 5);      // the fall of the standing jump

// Whole-unit position of the 16.16 words.
constexpr uint32_t kPosFractionBits = 16;

// Sounds.
constexpr uint32_t kSoundTakeOff = 146;
constexpr uint32_t kSoundLanding = 147;

// The fall the ledge hang lets go into (pl00_air_control.cpp).
uint32_t Pl00_fall_start(module_instance* m, uint32_t w);

}  // namespace kapu
