// The main gate ruins' sentinel: a floating boss in a 1444-byte work that
// carries four detached model parts as part works, speaks at its life
// thresholds and phases and when the player is down, flashes when hit and
// picks its next action by weighted rows. This is its frame: top routine,
// start-up, per-frame routine, damage, pick and release; its actions are
// routines of the action table, called by address.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st1a/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1a {
namespace st1a_sentinel {

// The sentinel's fields past the header.
constexpr field<uint8_t> kSnPartCount{12};
constexpr field<uint8_t> kSnSignalA{14};
constexpr field<uint8_t> kSnSignalB{15};
constexpr field<int16_t> kSnDashSpeed{76};
constexpr field<int16_t> kSnHoverFix{78};
constexpr field<uint32_t> kSnSpin{100};
constexpr field<int16_t> kSnSpinStep{100};   // the warp's spin acceleration
constexpr field<int16_t> kSnSpinSpeed{102};
constexpr field<int16_t> kSnLife = stage_common::kWorkHitPoints;
constexpr field<int16_t> kSnMaxLife = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kSnLifeBefore{178};
constexpr field<uint32_t> kSnCollision = kapu::kObjGroundRec;
constexpr uint32_t kSnPartList = 248;         // part k's record at +248 + 4k
constexpr uint32_t kSnPartColour0 = 390;      // part k's colour at +390 + 8k
constexpr uint32_t kSnPartMatrix0 = 576;
constexpr field<uint16_t> kSnFlags{1088};
constexpr field<uint32_t> kSnFlagsWord{1088};  // the flags and the random halfword
constexpr field<uint16_t> kSnRandom{1090};
constexpr field<int16_t> kSnCounter{1092};
constexpr field<int16_t> kSnValue{1094};
constexpr field<uint16_t> kSnPower{1096};
constexpr field<int16_t> kSnKnockSum{1098};
constexpr field<uint32_t> kSnMapResult{1100};
constexpr uint32_t kSnAttackPoint = 1104;
constexpr field<uint32_t> kSnHitWord{1112};
constexpr uint32_t kSnReceiver = 1128;
constexpr uint32_t kSnAttackOffset = 1144;
constexpr uint32_t kSnAttackRotated = 1152;
constexpr field<int16_t> kSnHoverHeight{1168};
constexpr field<uint8_t> kSnAttackIndex{1170};
constexpr field<int8_t> kSnCollisionIndex{1171};
constexpr field<int16_t> kSnTimer{1172};
constexpr uint32_t kSnPartWorks = 1176;  // parts 5, 10, 6, 11
constexpr field<uint32_t> kSnOrbA{1192};
constexpr field<uint32_t> kSnOrbB{1196};
constexpr field<int16_t> kSnRepeats{1200};
constexpr field<uint32_t> kSnNextThreshold{1204};
constexpr field<int16_t> kSnVoiceTimer{1208};
constexpr field<int16_t> kSnVoiceKind{1210};
constexpr field<uint8_t> kSnLastPick{1212};
constexpr field<uint8_t> kSnPickRepeats{1213};

// Flags (+1088).
constexpr uint16_t kSnDone = 0x0001;
constexpr uint16_t kSnAttacking = 0x0002;
constexpr uint16_t kSnTakesDamage = 0x0004;
constexpr uint16_t kSnKnockCounted = 0x0008;
constexpr uint16_t kSnAnimated = 0x0020;
constexpr uint16_t kSnPickAlternate = 0x0040;
constexpr uint16_t kSnOrbAMade = 0x0080, kSnOrbBMade = 0x0100;
constexpr uint16_t kSnPlayerDown = 0x0200;
constexpr uint16_t kSnAttackUp = 0x0400;
constexpr uint16_t kSnPhaseVoice1 = 0x0800, kSnPhaseVoice2 = 0x1000, kSnPhaseVoice3 = 0x2000;

// Voice kinds (+1210).
constexpr int16_t kVoiceNone = -1, kVoiceThreshold = 0, kVoiceTaunt = 1, kVoicePlayerDown = 2,
                  kVoicePhase = 3;

// Actions (+9).
constexpr uint32_t kSnHover = 0, kSnCharge = 1, kSnWarp = 2, kSnLeap = 5, kSnDefeat = 7;

// Helpers the actions share with the frame.
uint32_t sentinel_class_record(module_instance* m, uint32_t work);
void sentinel_colours(module_instance* m, uint32_t work, uint16_t colour);

// Helpers the actions share: the wave table's entry and its high byte as a
// signed byte, the ground under the work, a vertical move, a byte of the
// class record, the action flags, a sound at the sentinel, the animation's
// end; the bob toward the ground plus the height offset and the ease back
// toward it weighted by the wave (the counter +1092 runs down).
int32_t wave(module_instance* m, int32_t i);
int32_t wave_high(module_instance* m, int32_t i);
int32_t ground(module_instance* m, uint32_t work);
void rise(module_instance* m, uint32_t work, int32_t vertical);
uint32_t class_byte(module_instance* m, uint32_t work, field<uint8_t> f);
void set_bits(guest_rec w, uint16_t bits);
void clear_bits(guest_rec w, uint16_t bits);
void sound(module_instance* m, uint32_t id, uint32_t work);
bool anim_ended(guest_rec w);
void bob(module_instance* m, guest_rec w);
void ease(module_instance* m, guest_rec w);
// The taunt voice `id` for 60 frames when no voice of a kind above 0 plays.
void voice(module_instance* m, guest_rec w, uint32_t id);

uint32_t St1a_sentinel_top(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_init(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_main(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_damage(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_pick(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_free(module_instance* m, uint32_t work);

// Actions 0 to 2: hover, charge, warp.
uint32_t St1a_sentinel_hover(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_charge(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_warp(module_instance* m, uint32_t work);

// Actions 3 and 6: the orb volleys; the orb's creation and the spiral that
// gathers it at an arm (side 0 or 1).
uint32_t St1a_sentinel_spin_orbs(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_aimed_orbs(module_instance* m, uint32_t work);
uint32_t St1a_sentinel_orb_spawn(module_instance* m, uint32_t work, uint32_t side);
uint32_t St1a_sentinel_gather_draw(module_instance* m, uint32_t work, uint32_t side);
uint32_t sentinel_arm(module_instance* m, uint32_t work, uint32_t side);

// Action 4: the centre warp.
uint32_t St1a_sentinel_centre_warp(module_instance* m, uint32_t work);

// Action 5: the leap.
uint32_t St1a_sentinel_leap(module_instance* m, uint32_t work);

// Action 7.
uint32_t St1a_sentinel_defeat(module_instance* m, uint32_t work);

}  // namespace st1a_sentinel
}  // namespace q5_st1a
