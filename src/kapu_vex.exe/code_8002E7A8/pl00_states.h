// The player's states (stand, dash, walk, skate, turns, side step, jumps,
// hits and ledges) and the steering routines they share: the fields of the
// player work they move by, the two-button test, the small steps every state
// takes (animation end, sub-state, shots allowed, the move at its speeds),
// what the airborne states share, and the routines.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Fields of the player work the states drive, by their player names where
// the object header already names them.
constexpr auto kPl00StopGlide = kObjAccelX;        // set when a walk stops
constexpr auto kPl00FrameEvent = kObjAnimEvent;    // 1 event, bit 7 footstep
constexpr auto kPl00FrameEnd = kObjAnimControl;    // 255 at the last frame
constexpr auto kPl00TurnSpeed = kPlTurnStep;       // added to the heading each frame
constexpr port::field<int16_t> kPl00TurnAccel{182};     // last turn acceleration
constexpr port::field<int16_t> kPl00QuickTurnRate{270}; // heading step of a quick turn
constexpr uint32_t kPl00PartPosBytes = 8;               // i16 x, y, z, pad per part
constexpr uint32_t kPl00FootPart11 = kPl00PartPos + kPl00PartPosBytes * 11;  // the two feet
constexpr uint32_t kPl00FootPart14 = kPl00PartPos + kPl00PartPosBytes * 14;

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

// True once the running animation of the whole body is at its last frame.
inline bool Pl00_anim_ended(guest_rec pl) { return pl.get(kPl00FrameEnd) == kFrameLast; }

// Steps the sub-state on by n.
inline void Pl00_sub_add(guest_rec pl, uint32_t n) {
  pl.set(kPl00SubState, pl.get(kPl00SubState) + n);
}

// Allows shots again (bit 0 of +373); the slot permissions stay.
inline void Pl00_allow_shots(guest_rec pl) {
  pl.set(kPl00ShotEnable, pl.get(kPl00ShotEnable) | kShotAllowed);
}

// Moves the player by its own forward, vertical and side speeds.
inline uint32_t Pl00_move_at_speeds(module_instance* m, uint32_t w) {
  guest_rec pl{m, w};
  return Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), uint32_t(pl.get(kPl00VSpeed)),
                   uint32_t(pl.get(kPl00SideSpeed)));
}

// Whole-unit position of the 16.16 words.
constexpr uint32_t kPosFractionBits = 16;

// What the airborne states share: gravity per frame, the fall animation,
// the take-off and landing sounds, and the landing every airborne state
// ends in (state 8 at sub-state 6, stored with the state in one halfword).
constexpr int32_t kPl00Gravity = 48;
constexpr uint32_t kPl00AnimFall = 18;
constexpr uint32_t kSoundTakeOff = 146;
constexpr uint32_t kSoundLanding = 147;
constexpr uint32_t state_sub(uint32_t state, uint32_t sub) { return state | sub << 8; }
constexpr uint32_t kLandingStateSub = state_sub(kStMoveJump, 6);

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
