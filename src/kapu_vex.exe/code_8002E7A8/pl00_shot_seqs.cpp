// The player's shot sequences: the step machines that the arm step of the
// firing slot runs each frame while a shot is under way. They watch the
// upper-body animation frame, raise the slot's release flag on the frame the
// weapon fires, open the window for a follow-up shot while the fire button
// stays held, end the shot with the animation, and move the player (kick-back
// or lunge).
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Weapon_info bytes the sequences read.
constexpr port::field<uint8_t> kWiRelease{0};        // frame the weapon fires on
constexpr port::field<uint8_t> kWiFollowFirst{1};    // first follow-up frame (before the level bonus)
constexpr port::field<uint8_t> kWiFollowLast{2};     // last follow-up frame, end of the hold phase
constexpr port::field<uint8_t> kWiFollowAllowed{3};  // non-zero: follow-up shots

// Player fields of the sequences.
constexpr port::field<uint8_t> kSeqAnim2End{259};      // 255 at the upper body's last frame
constexpr port::field<uint8_t> kSeqStep{376};
constexpr port::field<uint32_t> kSeqKickRequest{408};  // non-zero: kick-back at full speed

// Steps of the sequences.
constexpr uint32_t kStepNew = 0;
constexpr uint32_t kStepFollowUp = 1;
constexpr uint32_t kStepFired = 2;
constexpr uint32_t kStepWindow = 3;
constexpr uint32_t kStepEnding = 4;
constexpr uint32_t kLastFrame = 255;

// Shot state bits the sequences touch.
constexpr uint32_t kReleaseA = 0x10;
constexpr uint32_t kReleaseB = 0x20;
constexpr uint32_t kReleaseClear = 0xCF;

constexpr uint32_t kAimModeAlways = 1;

// Kick-back of weapon 0 and of the quick sequence, decaying toward 0.
constexpr int32_t kKickSpeed = -768;
constexpr int32_t kKickDecay = 128;
constexpr int32_t kQuickDecay = 224;
// Weapon 12's hold extras.
constexpr int32_t kWeaponKick = 0;
constexpr int32_t kWeaponHoldExtras = 12;
constexpr uint32_t kSeqKick = 0x02;
constexpr uint32_t kSeqInvulnerable = 0x01;
constexpr int32_t kHoldKickSpeed = -640;
constexpr int32_t kInvulnSteady = 255;
// Lunge speeds.
constexpr int32_t kLungeSpeed = 144;
constexpr int32_t kLungeFollowSpeed = 96;

// What a slot's sequence reads and writes.
struct slot_values {
  port::field<int8_t> weapon;
  port::field<uint16_t> fire_mask;
  uint32_t release;
  uint32_t enable;     // enable bits needed for a follow-up
  uint32_t follow_up;  // value stored in +375 for a follow-up
  uint32_t (*arm_anim)(module_instance*, uint32_t);
  bool clears_kick_request;
};
constexpr slot_values kSlotA{kPl00WeaponA, kPl00BtnFireA, kReleaseA, kShotAllowed | kShotAllowedA, 2,
                             Pl00_arm_anim_a, false};
constexpr slot_values kSlotB{kPl00WeaponB, kPl00BtnFireB, kReleaseB, kShotAllowed | kShotAllowedB, 1,
                             Pl00_arm_anim_b, true};

guest_rec weapon_info(module_instance* m, int32_t id) {
  return guest_rec{m, kWeaponInfo + kWeaponInfoBytes * uint32_t(id)};
}

int32_t energy(module_instance* m, uint32_t w, int32_t id) {
  return load_s16(m, w + kPl00WeaponRecs + kPl00WeaponRecBytes * uint32_t(id) + kPl00WeaponEnergy);
}

bool aim_mode_on(module_instance* m) { return load_u8(m, kPlAimMode) != 0; }
bool aim_mode_always(module_instance* m) { return load_u8(m, kPlAimMode) == kAimModeAlways; }

void release_on(guest_rec pl, uint32_t bit) { pl.set(kPl00Shot, pl.get(kPl00Shot) | bit); }
void release_off(guest_rec pl) { pl.set(kPl00Shot, pl.get(kPl00Shot) & kReleaseClear); }

// The shot is over: no follow-up window, no shot state.
void shot_over(guest_rec pl) {
  pl.set(kPl00FollowUp, 0);
  pl.set(kPl00Shot, 0);
}

bool at_last_frame(guest_rec pl) { return pl.get(kSeqAnim2End) == kLastFrame; }

// The follow-up window: the held fire button with the slot enabled asks for
// a follow-up shot (ending this one); the window's last frame closes it.
void follow_up_window(guest_rec pl, guest_rec r, const slot_values& slot) {
  if (pl.get(kPl00Anim2Frame) != r.get(kWiFollowLast)) {
    if ((pl.get(kPl00Held) & pl.get(slot.fire_mask)) &&
        (pl.get(kPl00ShotEnable) & slot.enable) == slot.enable) {
      pl.set(kPl00FollowUp, slot.follow_up);
      pl.set(kPl00Shot, 0);
    }
  } else {
    pl.set(kSeqStep, kStepEnding);
  }
}

// The standard sequence of either slot, with weapon 0's kick-back.
void standard_sequence(module_instance* m, uint32_t w, const slot_values& slot) {
  guest_rec pl{m, w};
  const int32_t id = pl.get(slot.weapon);
  guest_rec r = weapon_info(m, id);
  const uint32_t frame = pl.get(kPl00Anim2Frame);
  switch (pl.get(kSeqStep)) {
    case kStepNew:
      if (frame == r.get(kWiRelease)) {
        pl.set(kSeqStep, kStepFired);
        release_on(pl, slot.release);
      }
      break;
    case kStepFollowUp: {
      if (!(pl.get(kPl00Shot) & kShotMovingBit)) Pl00_anim_set(m, w, pl.get(kPl00AnimReq), r.get(kWiRelease));
      uint32_t n = slot.arm_anim(m, w);
      pl.set(kPl00Anim2Req, n);
      Pl00_anim2_set(m, w, n, r.get(kWiRelease));
      pl.set(kSeqStep, kStepFired);
      release_on(pl, slot.release);
      break;
    }
    case kStepFired:
      release_off(pl);
      if (r.get(kWiFollowAllowed) != 0 && energy(m, w, id) > 0) {
        if (frame == r.get(kWiFollowFirst) + Weapon_stat3(m, w, uint32_t(id))) {
          pl.set(kSeqStep, kStepWindow);
          follow_up_window(pl, r, slot);
        }
      } else {
        pl.set(kSeqStep, kStepEnding);
      }
      break;
    case kStepWindow:
      follow_up_window(pl, r, slot);
      break;
    case kStepEnding:
      if (at_last_frame(pl)) {
        shot_over(pl);
        if (id == kWeaponKick) pl.set(kPl00Speed, 0);
      }
      break;
    default:
      break;
  }
  if (id != kWeaponKick) return;
  if (aim_mode_on(m)) {
    pl.set(kPl00Speed, 0);
    return;
  }
  if (pl.get(kSeqKickRequest) != 0) {
    pl.set(kPl00Speed, uint32_t(kKickSpeed));
    if (slot.clears_kick_request) pl.set(kSeqKickRequest, 0);
  } else {
    int32_t g = sext16(uint32_t(pl.get(kPl00Speed) + kKickDecay));
    pl.set(kPl00Speed, uint32_t(g < 0 ? g : 0));
  }
  Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
}

}  // namespace

// The standard shot sequence of slot A: release, follow-up window, and the
// kick-back of weapon 0.
uint32_t Pl00_shot_seq_std_a(module_instance* m, uint32_t w) {
  fn_frame f(m);
  standard_sequence(m, w, kSlotA);
  return 0;
}

// The standard shot sequence of slot B (its kick request is used once).
uint32_t Pl00_shot_seq_std_b(module_instance* m, uint32_t w) {
  fn_frame f(m);
  standard_sequence(m, w, kSlotB);
  return 0;
}

// The quick shot sequence of slot A: no follow-up; a kick-back on the
// release frame that decays by 224 a frame.
uint32_t Pl00_shot_seq_quick(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  guest_rec r = weapon_info(m, pl.get(kPl00WeaponA));
  const uint32_t s = pl.get(kSeqStep);
  switch (s) {
    case kStepNew:
      if (pl.get(kPl00Anim2Frame) == r.get(kWiRelease)) {
        pl.set(kSeqStep, kStepFired);
        release_on(pl, kReleaseA);
        pl.set(kPl00Speed, aim_mode_always(m) ? 0 : uint32_t(kKickSpeed));
      } else {
        pl.set(kPl00Speed, 0);
      }
      break;
    case kStepFollowUp:
    case kStepFired:
      pl.set(kSeqStep, s + 1);
      release_off(pl);
      break;
    case kStepWindow:
      if (at_last_frame(pl)) shot_over(pl);
      break;
    default:
      break;
  }
  pl.set(kPl00Speed, uint32_t(pl.get(kPl00Speed) + kQuickDecay));
  const int32_t speed = pl.get(kPl00Speed);
  if (speed < 0)
    Pl00_move(m, w, uint32_t(speed), 0, 0);
  else
    pl.set(kPl00Speed, 0);
  return 0;
}

// The hold shot sequence of slot A: the held fire button keeps the shot
// looping while energy lasts; weapon 12 kicks back and may make the player
// invulnerable; a shot in the air is switched off.
uint32_t Pl00_shot_seq_hold(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const int32_t id = pl.get(kPl00WeaponA);
  guest_rec r = weapon_info(m, id);
  const uint32_t s = pl.get(kSeqStep);
  switch (s) {
    case kStepNew:
      if (pl.get(kPl00Anim2Frame) == r.get(kWiRelease)) {
        pl.set(kSeqStep, kStepFired);
        release_on(pl, kReleaseA);
      }
      break;
    case kStepFollowUp:
    case kStepFired:
      release_off(pl);
      if (pl.get(kPl00Anim2Frame) >= r.get(kWiFollowLast)) {
        Pl00_anim_set(m, w, pl.get(kPl00AnimReq), r.get(kWiFollowFirst));
        Pl00_anim2_set(m, w, pl.get(kPl00Anim2Req), r.get(kWiFollowFirst));
      }
      if (!((pl.get(kPl00Held) & pl.get(kPl00BtnFireA)) && energy(m, w, id) > 0)) {
        pl.set(kPl00Invuln, 0);
        pl.set(kSeqStep, s + 1);
      }
      break;
    case kStepWindow:
      Pl00_anim_set(m, w, pl.get(kPl00AnimReq), r.get(kWiFollowLast));
      Pl00_anim2_set(m, w, pl.get(kPl00Anim2Req), r.get(kWiFollowLast));
      pl.set(kPl00Invuln, 0);
      pl.set(kSeqStep, kStepEnding);
      break;
    case kStepEnding:
      if (at_last_frame(pl)) {
        shot_over(pl);
        pl.set(kPl00Invuln, 0);
      }
      break;
    default:
      break;
  }
  if (id == kWeaponHoldExtras) {
    if (aim_mode_on(m)) {
      pl.set(kPl00Speed, 0);
    } else {
      const uint32_t b = pl.get(kPl00SeqFlags);
      if (b != 0) {
        if (b & kSeqKick) pl.set(kPl00Speed, uint32_t(kHoldKickSpeed));
        if (b & kSeqInvulnerable) pl.set(kPl00Invuln, uint32_t(kInvulnSteady));
        pl.set(kPl00SeqFlags, 0);
      }
      const uint32_t st = pl.get(kPl00State);
      if (st == kStStand || st == kStTurn || st == kStAim) {
        pl.set(kPl00Speed, uint32_t(pl.get(kPl00Speed) + kKickDecay));
        if (pl.get(kPl00Speed) > 0) {
          pl.set(kPl00Invuln, 0);
          pl.set(kPl00Speed, 0);
        }
      }
      Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
    }
  }
  if (pl.get(kPl00Airborne) != 0) {
    Pl00_shot_enable_off(m, w);
    pl.set(kPl00Invuln, 0);
  }
  return 0;
}

// The lunge shot sequence of slot A: the player moves forward until the
// follow-up frame, stands until the window's end, then moves on slower.
uint32_t Pl00_shot_seq_lunge(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  guest_rec r = weapon_info(m, pl.get(kPl00WeaponA));
  const uint32_t frame = pl.get(kPl00Anim2Frame);
  switch (pl.get(kSeqStep)) {
    case kStepNew:
      if (frame == r.get(kWiRelease)) {
        pl.set(kSeqStep, kStepFollowUp);
        release_on(pl, kReleaseA);
      }
      pl.set(kPl00Speed, aim_mode_always(m) ? 0 : uint32_t(kLungeSpeed));
      break;
    case kStepFollowUp:
      release_off(pl);
      if (frame == r.get(kWiFollowFirst)) {
        pl.set(kSeqStep, kStepFired);
        pl.set(kPl00Speed, 0);
      }
      break;
    case kStepFired:
      if (frame >= r.get(kWiFollowLast)) {
        pl.set(kSeqStep, kStepWindow);
        pl.set(kPl00Speed, aim_mode_always(m) ? 0 : uint32_t(kLungeFollowSpeed));
      }
      break;
    case kStepWindow:
      if (at_last_frame(pl)) {
        shot_over(pl);
        pl.set(kPl00Speed, 0);
      }
      break;
    default:
      break;
  }
  Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_shot_seqs,
    PORT_FN(0x80042770, Pl00_shot_seq_std_a),
    PORT_FN(0x80042A40, Pl00_shot_seq_quick),
    PORT_FN(0x80042B58, Pl00_shot_seq_hold),
    PORT_FN(0x80042DF8, Pl00_shot_seq_lunge),
    PORT_FN(0x80042F78, Pl00_shot_seq_std_b))
