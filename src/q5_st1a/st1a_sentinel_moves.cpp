// The sentinel's hover, charge and warp.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_fog_fader.h"
#include "src/q5_st1a/st1a_sentinel.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {


// Offsets of attack-power bytes in the sentinel's class record, read through class_byte. The
// charge takes the byte at 11 from its wind-up until the dash stops; the hover, the warp and the
// settle use the calm byte at 10.
constexpr field<uint8_t> kClassCalmPower{10};
constexpr field<uint8_t> kClassChargePower{11};

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kPhaseMask = 63;
constexpr int32_t kWaveQuarter = 32;

// The hover's fog flash: a 268-byte fader of class 51 from pale grey back
// to the room's fog over 60 frames.
constexpr uint32_t kFaderSubtype = 253, kFaderFrames = 60;
constexpr fog_values kFogRoom = {0, 16, 16, 1280};
constexpr fog_values kFogPale = {200, 200, 200, 1792};

constexpr int16_t kHoverHeight = -96;
// Heights grow downward, so the negative values lie above the ground. The dash height is added to
// the y of the player's aim point instead of the ground, and being positive it lies below that
// point.
constexpr int16_t kChargeRise = -256, kChargeDashHeight = 192, kChargeSettle = -384;
constexpr int16_t kChargeDashFrames = 120;
// The cap is tested before the step is added, so the speed can end above 1535: a dash starting
// from 0 passes 1440 and stops at 1536 after 16 frames.
constexpr int16_t kDashSpeedStep = 96, kDashSpeedMax = 1535;
constexpr int16_t kDashWaveStep = 2, kDashRise = 4, kDashRiseMax = 63;
constexpr uint32_t kWallBits = 0xF00;  // of the map-collision result
// A phase started with this count lasts 17 frames, because the counter runs 16 down to 0 and the
// phase ends only when it drops below zero.
constexpr int16_t kSwingFrames = 16;
constexpr uint32_t kTurnRise = 256, kTurnDash = 8, kTurnSide = 2048;
constexpr uint32_t kAnimHover = 0, kAnimWindUp = 13, kAnimRise = 14, kAnimDash = 15,
                   kAnimSettle = 16;
constexpr uint32_t kAnimLastKey = 0x80;  // of byte +167
constexpr uint32_t kSoundTaunt = 484, kSoundDash = 467, kSoundStop = 468;
constexpr uint32_t kTauntChance = 3;     // of the random halfword: one in four
constexpr int16_t kVoiceFrames = 60;

constexpr int16_t kWarpSink = 96;
constexpr int16_t kSpinSpeed = 64, kSpinStep = 16;
constexpr uint32_t kSoundSink = 476, kSoundRise = 523;
constexpr uint16_t kGreyBase = 0x8000, kGreyStep = 0x421;
constexpr uint32_t kGreyMask = 31;
constexpr int16_t kGreyLevels = 16;
constexpr int16_t kHiddenFrames = 15;
constexpr uint32_t kWarpCentre[] = {0, 0xFF3F0000, 0x04000000};  // (0, -193, 1024)
// The reach is in sixteenths of a unit: 0x3000 / 16 = 768.
constexpr uint32_t kWarpReach = 0x3000;
constexpr uint8_t kSignalFade = 0x02;

// Both enums number the values of kObjSubState from 1, since 0 is each action's set-up case.
enum charge_step : uint32_t { kWindUp = 1, kRise, kDash, kSettle };
enum warp_step : uint32_t { kSink = 1, kHidden, kFadeIn };

// Turns toward the player by at most limit, where 4096 is a full circle. The unsigned sum and the
// mask let a negative turn wrap: heading 10 with a turn of -20 gives 4086.
void turn(module_instance* m, guest_rec w, uint32_t limit) {
  const uint32_t work = w.addr;
  const uint32_t d = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                   uint32_t(w.get(kapu::kObjHeading)), limit);
  w.set(kapu::kObjHeading, int16_t((uint32_t(w.get(kapu::kObjHeading)) + d) & kAngleMask));
}
void greys(module_instance* m, guest_rec w, int32_t level) {
  // Multiplying by 0x421 copies the level into three 5-bit colour fields, and bit 15 stays set:
  // level 16 gives 0xC210. Levels past 31 would wrap to dark through the mask.
  sentinel_colours(m, w.addr, uint16_t(kGreyBase | (uint32_t(level) & kGreyMask) * kGreyStep));
  w.set(kSnSignalB, w.get(kSnSignalB) | kSignalFade);
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

}  // namespace

// The helpers from here to ease sit outside the unnamed namespace because the leap and orb files
// call several of them too, so a change here reaches those actions. The index is not masked;
// callers must keep it within the table.
int32_t wave(module_instance* m, int32_t i) {
  return port::load_s16(m, kapu::kSinTable + 2 * uint32_t(i));
}
// The high byte of the wave taken as a signed byte: -16..16.
int32_t wave_high(module_instance* m, int32_t i) {
  return int8_t(uint16_t(wave(m, i)) >> 8);
}
int32_t ground(module_instance* m, uint32_t work) { return int32_t(func_80048E6C(m, work)); }
void rise(module_instance* m, uint32_t work, int32_t vertical) {
  func_8002FEA4(m, work, 0, uint32_t(vertical), 0);
}
uint32_t class_byte(module_instance* m, uint32_t work, field<uint8_t> f) {
  return guest_rec{m, sentinel_class_record(m, work)}.get(f);
}
void set_bits(guest_rec w, uint16_t bits) { w.set(kSnFlags, uint16_t(w.get(kSnFlags) | bits)); }
void clear_bits(guest_rec w, uint16_t bits) {
  w.set(kSnFlags, uint16_t(w.get(kSnFlags) & ~bits));
}
void sound(module_instance* m, uint32_t id, uint32_t work) {
  Sound_call2(m, id, work + kapu::kObjPos);
}
bool anim_ended(guest_rec w) { return (w.get(kapu::kObjAnimControl) & kAnimLastKey) != 0; }
// Drawn toward the wanted height above the ground, with the wave's bob.
void bob(module_instance* m, guest_rec w) {
  // The gap is target minus position and goes to rise unscaled. That call takes sixteenths of a
  // unit, so a gap of 160 moves the body about 10 units this frame and the approach slows as it
  // nears the height.
  const int32_t fix = w.get(kSnHoverHeight) + ground(m, w.addr) - w.get(kapu::kObjPosY);
  w.set(kSnHoverFix, int16_t(fix));
  rise(m, w.addr, wave_high(m, w.get(kSnCounter)) + int16_t(fix));
}
// The charge's ease toward the wanted height, weighted by the wave.
void ease(module_instance* m, guest_rec w) {
  // The gap is position minus target, the opposite sign to bob's. The body is therefore drawn to
  // the height only while the table entries read here, 48 down to 32 for a counter of 16 to 0, are
  // negative; change the sign or the index range alone and it is pushed away.
  const int32_t fix = w.get(kapu::kObjPosY) - (w.get(kSnHoverHeight) + ground(m, w.addr));
  w.set(kSnHoverFix, int16_t(fix));
  // Table values are scaled by 4096, so the shift by 12 turns one into a fraction: an entry of
  // -2048 with a gap of 100 gives -50.
  rise(m, w.addr, (wave(m, w.get(kSnCounter) + kWaveQuarter) * int16_t(fix)) >> 12);
  w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
}
// Action 0: one 64-frame bob 96 above the ground, with a fog flash.
uint32_t St1a_sentinel_hover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    w.set(kObjSubState, 1);
    w.set(kSnHoverHeight, kHoverHeight);
    w.set(kapu::kObjAnimNumber, kAnimHover);
    w.set(kSnCounter, 0);
    set_bits(w, kSnAnimated);
    w.set(kSnPower, class_byte(m, work, kClassCalmPower));
    w.set(kSnAttackIndex, 0);
    w.set(kSnCollisionIndex, 0);
    // The target fog comes first and the starting fog goes by pointer, the reverse of the defeat's
    // call.
    st1a_fog_fader(m, kFaderSubtype, kFaderFrames, kFogRoom, &kFogPale);
  }
  if (w.get(kObjSubState) != 1) return 0;
  bob(m, w);
  // Done is raised on the frame that uses phase 63, the 64th; the counter then wraps to 0, so
  // another call would begin a second bob.
  if (w.get(kSnCounter) == int32_t(kPhaseMask)) set_bits(w, kSnDone);
  w.set(kSnCounter, int16_t((w.get(kSnCounter) + 1) & kPhaseMask));
  return 0;
}

// Action 1: wind-up, rise and aim, the dash until a wall or its budget,
// and the settle.
uint32_t St1a_sentinel_charge(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, kWindUp);
      w.set(kapu::kObjAnimNumber, kAnimWindUp);
      w.set(kSnCounter, 0);
      set_bits(w, kSnAnimated);
      w.set(kSnPower, class_byte(m, work, kClassChargePower));
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 1);
      // The taunt gives way to a voice of equal or higher kind. Otherwise it needs the low two
      // random bits clear: 8 speaks, 9 does not.
      if (w.get(kSnVoiceKind) < kVoiceTaunt && (w.get(kSnRandom) & kTauntChance) == 0) {
        w.set(kSnVoiceTimer, kVoiceFrames);
        w.set(kSnVoiceKind, kVoiceTaunt);
        sound(m, kSoundTaunt, work);
      }
      break;
    case kWindUp:
      if ((w.get(kapu::kObjAnimControl) & kAnimLastKey) == 0) break;
      w.set(kSnAttackIndex, 1);
      w.set(kSnHoverHeight, kChargeRise);
      w.set(kObjSubState, kRise);
      w.set(kapu::kObjAnimNumber, kAnimRise);
      w.set(kSnCounter, kSwingFrames);
      break;
    case kRise:
      // The wide turn limit of 256 does the aiming here; the dash allows only 8 a frame, so the
      // player can sidestep it.
      turn(m, w, kTurnRise);
      ease(m, w);
      if (w.get(kSnCounter) >= 0) break;
      w.set(kapu::kObjAnimNumber, kAnimDash);
      w.set(kSnTimer, kChargeDashFrames);
      w.set(kSnHoverHeight, kChargeDashHeight);
      w.set(kSnAttackIndex, 1);
      w.set(kSnCounter, 0);
      w.set(kSnValue, 0);
      w.set(kObjSubState, kDash);
      sound(m, kSoundDash, work);
      set_bits(w, kSnAttackUp);
      break;
    case kDash: {
      turn(m, w, kTurnDash);
      // Toward the height relative to the player's aim point (its y).
      const int32_t fix = port::load_s16(m, kapu::kPl0ModelPoint + 2) + w.get(kSnHoverHeight) -
                          w.get(kapu::kObjPosY);
      w.set(kSnHoverFix, int16_t(fix));
      // The forward speed is also in sixteenths, so 1536 is 96 units a frame. The wave, cut by 64,
      // adds a sway on top of the height correction.
      func_8002FEA4(m, work, uint32_t(int32_t(w.get(kSnDashSpeed))),
                    uint32_t((wave(m, w.get(kSnCounter)) >> 6) + int16_t(fix)), 0);
      if (w.get(kSnDashSpeed) <= kDashSpeedMax)
        w.set(kSnDashSpeed, int16_t(w.get(kSnDashSpeed) + kDashSpeedStep));
      w.set(kSnCounter, int16_t((w.get(kSnCounter) + kDashWaveStep) & kPhaseMask));
      if (w.get(kSnValue) <= kDashRiseMax) w.set(kSnValue, int16_t(w.get(kSnValue) + kDashRise));
      // A wall hit ends the dash at once, whatever is left of the timer. Without one, the test
      // after the decrement ends it on the 121st frame.
      if ((w.get(kSnMapResult) & kWallBits) == 0) {
        w.set(kSnTimer, int16_t(w.get(kSnTimer) - 1));
        if (w.get(kSnTimer) >= 0) break;
      }
      w.set(kapu::kObjAnimNumber, kAnimSettle);
      w.set(kSnAttackIndex, 0);
      w.set(kSnHoverHeight, kChargeSettle);
      w.set(kSnCounter, kSwingFrames);
      w.set(kObjSubState, kSettle);
      w.set(kSnPower, class_byte(m, work, kClassCalmPower));
      sound(m, kSoundStop, work);
      break;
    }
    case kSettle:
      ease(m, w);
      if (w.get(kSnCounter) >= 0) break;
      // The flag raised at the start of the dash is held through the settle and dropped only here,
      // so an action cut short before this point leaves it set.
      clear_bits(w, kSnAttackUp);
      set_bits(w, kSnDone);
      break;
  }
  return 0;
}

// Action 2: spins and sinks into the floor fading to black, hides for 16
// frames, comes back 768 units from the arena's warp point on the side it
// left, facing the player, and fades in.
uint32_t St1a_sentinel_warp(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0: {
      w.set(kapu::kObjAnimNumber, kAnimWindUp);
      w.set(kObjSubState, kSink);
      // Only the sign of this turn is used, to choose the spin direction; a limit of half a circle
      // leaves room for any angle. Speed and step share that sign, so the spin quickens from 64 to
      // 320 over the 17 sinking frames.
      const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                              uint32_t(w.get(kapu::kObjHeading)), kTurnSide));
      w.set(kSnHoverHeight, kWarpSink);
      w.set(kSnCounter, kSwingFrames);
      w.set(kSnSpinSpeed, int16_t(d < 0 ? -kSpinSpeed : kSpinSpeed));
      w.set(kSnSpinStep, int16_t(d < 0 ? -kSpinStep : kSpinStep));
      set_bits(w, kSnAnimated);
      // Cleared for the whole warp and set again together with kSnDone when the fade-in ends.
      clear_bits(w, kSnAttacking);
      w.set(kSnPower, class_byte(m, work, kClassCalmPower));
      w.set(kSnAttackIndex, 0);
      w.set(kSnCollisionIndex, 2);
      sound(m, kSoundSink, work);
      break;
    }
    case kSink: {
      const int32_t speed = w.get(kSnSpinSpeed);
      w.set(kapu::kObjHeading,
            int16_t((uint32_t(w.get(kapu::kObjHeading)) + uint32_t(speed)) & kAngleMask));
      w.set(kSnSpinSpeed, int16_t(speed + w.get(kSnSpinStep)));
      bob(m, w);
      const int32_t c = w.get(kSnCounter);
      // The counter doubles as the grey level, falling from 16 to black at 0 just before the body
      // stops being drawn. The fade-in mirrors it with 16 - c.
      greys(m, w, c);
      w.set(kSnCounter, int16_t(c - 1));
      if (c - 1 >= 0) break;
      w.set(kSnCounter, kHiddenFrames);
      w.set(kObjSubState, kHidden);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      break;
    }
    case kHidden: {
      w.set(kSnCounter, int16_t(w.get(kSnCounter) - 1));
      if (w.get(kSnCounter) >= 0) break;
      w.set(kSnHoverHeight, kHoverHeight);
      w.set(kSnCounter, kSwingFrames);
      const uint32_t point = work + kSnAttackOffset, point16 = work + kSnAttackRotated;
      // The centre is written in 16.16 form and then converted to the short form. The angle runs
      // from the centre to the sentinel's previous position, so moving the point along it keeps
      // the side it left.
      for (uint32_t i = 0; i < 3; ++i) store_u32(m, point16 + 4 * i, kWarpCentre[i]);
      w.set(kapu::kObjAnimNumber, kAnimHover);
      w.set(kObjSubState, kFadeIn);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
      func_80030150(m, point16, point);
      const uint32_t h = func_80031198(m, point, work + kapu::kObjPrevPos);
      func_8002FFC4(m, point, point16, h, kWarpReach, 0, 0);
      // The short and the 16.16 position must both be replaced, or the two would disagree about
      // where the body is. This has to come before the heading is set, which is measured from the
      // new place.
      copy8(m, point, work + kapu::kObjPos);
      copy8(m, point16, work + kapu::kObjPos16);
      copy8(m, point16 + 8, work + kapu::kObjPos16 + 8);
      w.set(kapu::kObjHeading,
            int16_t(func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos) & kAngleMask));
      sound(m, kSoundRise, work);
      // The first fade-in step runs on the same frame the body is shown again, starting from level
      // 0.
      [[fallthrough]];
    }
    case kFadeIn: {
      if (w.get(kObjSubState) != kFadeIn) break;
      bob(m, w);
      const int32_t c = w.get(kSnCounter);
      greys(m, w, kGreyLevels - c);
      w.set(kSnCounter, int16_t(c - 1));
      if (c - 1 >= 0) break;
      set_bits(w, kSnAttacking | kSnDone);
      break;
    }
  }
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

// The same address pairs stand in the table of st1a_sentinel_copies.cpp, so a changed entry must
// be changed in both.
PORT_GAME_FILE(st1a_sentinel_moves,
    PORT_FN(0x80119B18, St1a_sentinel_hover),
    PORT_FN(0x80119CA0, St1a_sentinel_charge),
    PORT_FN(0x8011A080, St1a_sentinel_warp))
