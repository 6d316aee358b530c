// The lake swimmer's five behaviours: emerge, watch, attack (the head's
// spit or the orb volley), leave and die, with the depth tint of its parts.
#include <algorithm>

#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_lake_swimmer.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace lake_swimmer;
using kapu::kObjPos;

// Water works: class 16 (the splash), at the surface or at the swimmer.
constexpr uint32_t kFxFlags = 5, kFxClass = 16, kSplashSubtype = 5;
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kSinkSubtypes[3] = {2, 3, 4};
constexpr uint32_t kSoundEmerge = 329, kSoundVolley = 330, kSoundSpit = 332;
constexpr uint32_t kSoundSink = 333, kSoundDive = 334;

// Depth tints.
constexpr uint32_t kTintEmerge = 0x8210, kTintNormal = 0x4210;
// Four signed 16-bit depths, one for each part, read by tint when the swimmer leaves.
constexpr uint32_t kThresholds = 0x8011B424;
constexpr int32_t kDieDepth = 32;
constexpr int32_t kTintOffset = 106;
constexpr int32_t kRiseStep = 16;

// Watching and attacking.
constexpr uint32_t kAnyFacing = 2048;
constexpr uint32_t kHeadStep = 32;
constexpr int32_t kAimFrames = 48;
constexpr int32_t kSpitFrames = 60;
constexpr int32_t kSpitRaise = 40;
constexpr uint32_t kShotMatrix = 140;
constexpr port::field<uint32_t> kShotTarget{184};
constexpr uint32_t kShotScale = 512;
constexpr uint32_t kVolleyPose = 9;
constexpr uint32_t kOrbClass = 32;
constexpr int32_t kVolleySpread = 256;

// Leaving and sinking.
constexpr uint32_t kFar = 0x240000;  // 1536 squared
constexpr int32_t kDiveSpeed = 18, kSinkSlow = 8, kSinkFast = 16;
constexpr int32_t kGone = 601, kDeep = 600, kHalfDeep = 300;
constexpr int32_t kHoldLevelTop = 76800, kHoldLevelDiv = 600;
constexpr uint32_t kStateHold = 4, kStateFade = 5, kFadeFrames = 16;

uint32_t flags(const guest_rec& w) { return w.get(kFlags); }
void set_flags(const guest_rec& w, uint32_t v) { w.set(kFlags, v); }
uint32_t step(const guest_rec& w) { return w.get(kapu::kObjSubState); }
void set_step(const guest_rec& w, uint32_t s) { w.set(kapu::kObjSubState, s); }
uint32_t rest_heading(const guest_rec& w) {
  // Flipping bit 11 adds half a turn within 12 bits: 0x100 becomes 0x900 and 0xA00 becomes 0x200.
  return (uint32_t(w.get(kapu::kObjHeading)) & 0xFFF) ^ 0x800;
}

uint32_t shade(int32_t v) {
  // Packs a 15-bit colour with bit 15 set: v fills the top field, blue on this platform, and the
  // other two get half of it. 31 gives 0xFDEF, 0 gives 0x8000.
  return uint32_t(v << 10 | (v >> 1) << 5 | (v >> 1) | 0x8000) & 0xFFFF;
}

// The parts' colours by their depth: the emerge's form, or the sinking
// form below each part's threshold (or below 32).
void tint(module_instance* m, uint32_t work, int which) {
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t rec = work + kParts + 8 * k;
    const int32_t y = port::load_s16(m, rec + 2);
    uint32_t colour;
    if (which == 0) {
      colour = kTintEmerge;
      // Darkens by one step every 32 units: y = 320 gives 31 - 10 = 21, and from 992 down it stays
      // at 0.
      if (y > 0) colour = shade(std::max(31 - y / 32, 0));
    } else {
      const int32_t limit = which == 1 ? port::load_s16(m, kThresholds + 2 * k) : kDieDepth;
      colour = kTintNormal;
      // One step every 16 units here: y = 266 gives 31 - 10 = 21, and from 602 on the result is 0.
      if (y > limit) colour = shade(31 - std::min((y - kTintOffset) / 16, 31));
    }
    port::store_u16(m, rec + 6, colour);
  }
  // Main has already set the normal colour this frame; for subtype 0 that is this one word, so it
  // is zeroed in favour of the part colours.
  guest_rec{m, work}.set(kColour, 0);
}

void sink(module_instance* m, const guest_rec& w) {
  const int32_t y = w.get(kapu::kObjPosY) + w.get(kSink);
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

// A splash at the surface above the swimmer; its address (or 0) in +780.
uint32_t splash(module_instance* m, const guest_rec& w) {
  const uint32_t fx = func_80031618(m);
  // Stored even when 0. The word is also the first of the three sink effect slots, which die later
  // overwrites.
  w.set(kSplash, fx);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjFlags, kFxFlags);
  e.set(kapu::kObjClass, kFxClass);
  e.set(kapu::kObjSubtype, kSplashSubtype);
  port::store_u16(m, fx + kFxPos, uint32_t(w.get(kapu::kObjPosX)));
  // Height 0 is the water surface, whatever the swimmer's own depth.
  port::store_u16(m, fx + kFxPos + 2, 0);
  port::store_u16(m, fx + kFxPos + 4, uint32_t(w.get(kapu::kObjPosZ)));
  return fx;
}

template <typename F>
void each_sink_fx(module_instance* m, uint32_t work, F each) {
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t fx = load_u32(m, work + kSinkFx + 4 * i);
    // A slot holds 0 when no record was given for it, so it must be skipped.
    if (fx != 0) each(guest_rec{m, fx});
  }
}

}  // namespace

// Splash, then rise 16 a frame until above the surface: then drawn-on,
// active and swimming, watching.
uint32_t Lake_swimmer_emerge(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  tint(m, work, 0);
  if (step(w) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    // The sound depends on the splash: with no effect record the swimmer comes up silently.
    if (splash(m, w) != 0) Sound_call2(m, kSoundEmerge, work + kObjPos);
    set_step(w, 1);
  }
  // Step 0 runs on into this part, so the first frame already rises.
  if (step(w) != 1) return 0;
  const int32_t y = w.get(kapu::kObjPosY) - kRiseStep;
  w.set(kapu::kObjPosY, uint32_t(y));
  // From the start 256 under a placed height of 0, sixteen frames reach 0 and the seventeenth
  // gives -16, which ends the rise.
  if (int16_t(y) >= 0) {
    w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
    return 0;
  }
  // From the next frame act runs swim and damage.
  set_flags(w, flags(w) | kActive | kSwimming);
  // Tint zeroed this word at the top of the call, so the normal colour has to be put back.
  w.set(kColour, kTintNormal);
  // Moves on to watching directly, without kDecide, so the step must be reset here as well.
  w.set(kapu::kObjBehaviour, 1);
  set_step(w, 0);
  // Replaces the overshoot with -1, the height bob gives for a sine sample of 0, so floating
  // starts without a jump.
  w.set(kapu::kObjPosY, 0xFFFF);
  w.set(kapu::kObjPos16Y, 0xFFFF0000u);
  return 0;
}

// Bobs; after the cooldown, starts an attack when the player is in the
// zone (the spitter at once, the others on a 16-frame rhythm, one in four).
uint32_t Lake_swimmer_watch(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  Lake_swimmer_bob(m, work, ext);
  if (step(w) == 0) {
    w.set(kCounter, 0);
    // Spit relies on the head starting from rest, as it turns it from wherever it stands.
    w.set(kHead, rest_heading(w));
    set_step(w, 1);
  }
  // Damage ran earlier in this act call and has already raised kDecide, so no attack may be
  // started on top.
  if (flags(w) & kDying) return 0;
  if (flags(w) & kCooling) {
    func_80036470(m, work + kAttackRecord);
    const int32_t c = w.get(kCooldown) - 1;
    w.set(kCooldown, uint32_t(c));
    if (int16_t(c) <= 0) {
      w.set(kCounter, 0);
      // A cooldown of 45 clears on the 45th frame, and the zone is first tested on the frame
      // after.
      set_flags(w, flags(w) & ~kCooling);
    }
    return 0;
  }
  if (w.get(kapu::kObjSubtype) == 0) {
    if (func_800364B0(m, work + kAttackRecord, work, uint32_t(w.get(kHead))) != 0) {
      w.set(kCounter, 0);
      const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                              uint32_t(w.get(kHead)), kAnyFacing));
      // Both values hold kDecide and kAttack; the sign of the angle adds kHeadDown (0x20) for zero
      // or less, kHeadUp (0x10) otherwise. Spit takes its turning direction from that bit.
      set_flags(w, flags(w) | (t <= 0 ? 0x0025u : 0x0015u));
    }
  } else if (func_8003648C(m, work + kAttackRecord, work) != 0) {
    // The counter moves only while the zone test succeeds, so the first such frame after a
    // cooldown already has a chance; kRandom is drawn anew by main each frame.
    if ((w.get(kCounter) & 15) == 0 && (w.get(kRandom) & 3) == 0)
      set_flags(w, flags(w) | kDecide | kAttack);
    w.set(kCounter, uint32_t(w.get(kCounter) + 1));
  }
  return 0;
}

// The lake swimmer's attack.
uint32_t Lake_swimmer_attack(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  Lake_swimmer_bob(m, work, ext);
  if (w.get(kapu::kObjSubtype) == 0) {
    // The result is dropped here and for the volley: an attack that has begun runs through its
    // steps even if the player leaves the zone.
    func_800364B0(m, work + kAttackRecord, work, uint32_t(w.get(kHead)));
    Lake_swimmer_spit(m, work, ext);
  } else {
    func_8003648C(m, work + kAttackRecord, work);
    Lake_swimmer_volley(m, work, ext);
  }
  return 0;
}

// Two seeker orbs at the swimmer's pose 9, to either side. QUIRK: their
// headings are not wrapped to 12 bits.
uint32_t Lake_swimmer_volley(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0:
      // The orbs leave on the frame after the pose is seen, since step 1 waits for the next call.
      if (w.get(kPose) == kVolleyPose) set_step(w, 1);
      break;
    case 1:
      // 256 of 4096 is 22.5 degrees to each side of the body's heading.
      for (int32_t side : {-kVolleySpread, kVolleySpread}) {
        const uint32_t orb = func_80031518(m);
        // A missing record costs only that orb; the other is still tried, and the sound and the
        // next step follow regardless.
        if (orb == 0) continue;
        guest_rec o{m, orb};
        o.set(kapu::kObjFlags, 1);
        o.set(kapu::kObjClass, kOrbClass);
        copy8(m, work + kObjPos, orb + kObjPos);
        o.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + side));
      }
      Sound_call2(m, kSoundVolley, work + kObjPos);
      set_step(w, 2);
      break;
    case 2:
      // Drops kAttack and raises kDecide, on which act returns to watching with a new cooldown,
      // unless dying or the end of the swim ranks first.
      if (w.get(kAnimEnd) == 0xFF) set_flags(w, (flags(w) & ~(kDecide | kAttack)) | kDecide);
      break;
    default:
      break;
  }
  return 0;
}

// The head sweeps towards the player for up to 48 frames, spits once it
// lines up (plain heading difference below 32), then turns back to rest.
uint32_t Lake_swimmer_spit(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  const int32_t turn = (flags(w) & kHeadUp) ? int32_t(kHeadStep) : -int32_t(kHeadStep);
  switch (step(w)) {
    case 0: {
      // At 32 a frame, 48 frames sweep 1536 of 4096, or 135 degrees. A head that has not lined up
      // by then goes back without spitting.
      if (w.get(kCounter) >= kAimFrames) {
        w.set(kCounter, 0);
        set_step(w, 2);
        break;
      }
      w.set(kHead, uint32_t(w.get(kHead) + turn) & 0xFFF);
      const uint32_t head = f.local(0);
      for (uint32_t i = 0; i < 3; ++i)
        store_u32(m, head + 4 * i, uint32_t(port::load_s16(m, work + kHeadPart + 2 * i)) << 16);
      const int32_t h = int32_t(func_800310CC(m, head, kapu::kPl0Pos16));
      const int32_t diff = w.get(kHead) - h;
      if (diff > -int32_t(kHeadStep) && diff < int32_t(kHeadStep)) {
        // Step 1 fires on counter 0 and then counts its pause with the same field, so it must
        // start from 0.
        w.set(kCounter, 0);
        set_step(w, 1);
      } else {
        w.set(kCounter, uint32_t(w.get(kCounter) + 1));
      }
      break;
    }
    case 1: {
      if (w.get(kCounter) == 0) {
        const uint32_t shot = func_80031518(m);
        // Without a record there is neither shot nor sound, but the pause below still runs.
        if (shot != 0) {
          guest_rec s{m, shot};
          s.set(kapu::kObjFlags, 1);
          s.set(kapu::kObjClass, 0);
          s.set(kapu::kObjSubtype, 0);
          s.set(kapu::kObjPosX, port::load_u16(m, work + kHeadPart));
          s.set(kapu::kObjPosY, uint32_t(port::load_s16(m, work + kHeadPart + 2) - kSpitRaise));
          s.set(kapu::kObjPosZ, port::load_u16(m, work + kHeadPart + 4));
          s.set(kShotTarget, kapu::kPl0ModelPoint);
          const uint32_t angles = f.local(16), scale = f.local(0);
          port::store_u16(m, angles, 0);
          port::store_u16(m, angles + 2, uint32_t(w.get(kHead)));
          port::store_u16(m, angles + 4, 0);
          // The rotation has to be built first, since ScaleMatrix then scales that matrix in
          // place; 512 of 4096 is one eighth.
          RotMatrixYXZ(m, angles, shot + kShotMatrix);
          for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, kShotScale);
          ScaleMatrix(m, shot + kShotMatrix, scale);
          Sound_call2(m, kSoundSpit, work + kHeadPart);
        }
      }
      const int32_t c = w.get(kCounter);
      w.set(kCounter, uint32_t(c + 1));
      // The counter is tested before its increase, so the step lasts 60 frames with the firing one
      // included.
      if (c == kSpitFrames - 1) {
        w.set(kCounter, 0);
        set_step(w, 2);
      }
      break;
    }
    case 2: {
      // Subtracting the sweep's turn takes the head back the way it came.
      const int32_t head = (w.get(kHead) - turn) & 0xFFF;
      w.set(kHead, uint32_t(head));
      const int32_t diff = head - int32_t(rest_heading(w));
      // Swim may turn the body during the attack, so the rest heading need not be a multiple of 32
      // away; the window catches it and the next line snaps the head exactly to rest.
      if (diff >= -31 && diff <= 31) {
        w.set(kHead, rest_heading(w));
        set_step(w, 3);
      }
      break;
    }
    case 3:
      // The mask clears kAttack, both head bits and kDecide, then kDecide alone is raised again.
      set_flags(w, (flags(w) & 0xFFCA) | kDecide);
      break;
    default:
      break;
  }
  return 0;
}

// After its delay, dives once the player is more than 1536 away, then
// decides at depth 601. QUIRK: with the player near it waits for ever.
uint32_t Lake_swimmer_leave(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0:
      w.set(kSpeedWord, 0);
      if (w.get(kLeaveDelay) > 0) {
        w.set(kLeaveDelay, uint32_t(w.get(kLeaveDelay) - 1));
        // Returning here skips the tint and the sinking for as long as the delay runs.
        return 0;
      }
      set_step(w, 1);
      break;
    case 1:
      if (w.get(kDistance2) > kFar) {
        // Drops kActive, so no more hits are taken, and sets kLeaving, by which act ends the
        // record instead of choosing die.
        set_flags(w, (flags(w) & 0xFBFD) | kLeaving);
        w.set(kSink, uint32_t(kDiveSpeed));
        set_step(w, 2);
      }
      break;
    case 2:
    case 3:
      // One splash as the dive begins; step 3 then only waits for the depth.
      if (step(w) == 2) {
        splash(m, w);
        set_step(w, 3);
      }
      // Tested before this frame's sinking: from y = -1 at 18 a frame, the 34th move reaches 611
      // and the next frame decides.
      if (w.get(kapu::kObjPosY) >= kGone) set_flags(w, flags(w) | kDecide);
      break;
    default:
      break;
  }
  tint(m, work, 1);
  sink(m, w);
  return 0;
}

// Three sink effects; once the death animation is over and the player has
// moved off, it sinks (faster while the player comes near), holding then
// fading the effects.
uint32_t Lake_swimmer_die(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0:
      w.set(kSpeedWord, 0);
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t fx = func_80031618(m);
        // Stored even when 0, so the later passes over the three slots can tell which effects
        // exist.
        store_u32(m, work + kSinkFx + 4 * i, fx);
        if (fx == 0) continue;
        guest_rec e{m, fx};
        e.set(kapu::kObjFlags, kFxFlags);
        e.set(kapu::kObjClass, kFxClass);
        e.set(kapu::kObjSubtype, kSinkSubtypes[i]);
        copy8(m, work + kObjPos, fx + kFxPos);
      }
      Sound_call2(m, kSoundSink, work + kObjPos);
      set_step(w, 1);
      break;
    case 1:
      if (w.get(kAnimEnd) == 0xFF && w.get(kDistance2) > kFar) {
        Sound_call2(m, kSoundDive, work + kObjPos);
        w.set(kSink, uint32_t(kSinkSlow));
        set_step(w, 2);
      }
      break;
    case 2: {
      // Nothing sets the slower speed again, so one approach by the player keeps it sinking at 16.
      if (w.get(kDistance2) <= kFar) w.set(kSink, uint32_t(kSinkFast));
      const int32_t y = w.get(kapu::kObjPosY);
      if (y > kDeep) {
        set_step(w, 3);
      } else if (y > kHalfDeep) {
        // Falls with depth: y = 301 gives 63, 450 gives 32 and 600 gives 0.
        const uint32_t level = uint32_t((kHoldLevelTop - 128 * y) / kHoldLevelDiv);
        each_sink_fx(m, work, [&](const guest_rec& e) {
          e.set(kapu::kObjState, kStateHold);
          e.set(kapu::kObjSubState, level);
        });
      }
      break;
    }
    case 3:
      // The effects get their fade now because kDecide below makes act end the swimmer in this
      // same call, after which no step here reaches them.
      each_sink_fx(m, work, [&](const guest_rec& e) {
        e.set(kapu::kObjState, kStateFade);
        e.set(kapu::kObjBehaviour, 0);
        e.set(kapu::kObjSubState, kFadeFrames);
      });
      set_flags(w, flags(w) | kDecide);
      break;
    default:
      break;
  }
  tint(m, work, 2);
  sink(m, w);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

// Act calls emerge, watch, attack, leave and die through the behaviour table; volley and spit are
// called by attack itself.
PORT_GAME_FILE(st0b_lake_swimmer_moves,
    PORT_FN(0x8010BED8, Lake_swimmer_emerge),
    PORT_FN(0x8010C060, Lake_swimmer_watch),
    PORT_FN(0x8010C1EC, Lake_swimmer_attack),
    PORT_FN(0x8010C264, Lake_swimmer_volley),
    PORT_FN(0x8010C3B0, Lake_swimmer_spit),
    PORT_FN(0x8010C69C, Lake_swimmer_leave),
    PORT_FN(0x8010C8C0, Lake_swimmer_die))
