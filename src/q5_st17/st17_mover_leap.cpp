#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_mover_leap.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_mover.h"

namespace q5_st17 {
namespace {

using kapu::kObjAnimNumber;

// Overlay data: emitter anchors, the hover bob, explosion intervals and
// parts, and the spark patterns.
constexpr uint32_t kAnchors = 0x8011BCC8;  // {u8 part, u8 drop} by emitter
constexpr uint32_t kBob = 0x8011BD38;      // s8 by timer & 15
constexpr uint32_t kIntervals = 0x8011BD48;
constexpr uint32_t kBlastParts = 0x8011BD50;
constexpr uint32_t kSparkOffsets = 0x8011BD74;  // {i16 forward, i16 side} by pattern
constexpr uint32_t kSparkHeights = 0x8011BD94;  // u16 by pattern & 3
constexpr uint32_t kSparkTurns = 0x8011BD9C;    // u16 by rand & 7
constexpr uint32_t kSparkRises = 0x8011BDAC;    // i16 by rand & 7

// The mover's animation and its end flag; its part points.
constexpr field<uint8_t> kAnimEnd = kapu::kObjAnimControl;
constexpr uint32_t kPartPoints = 384;
constexpr uint32_t kSparkPart = 5;
constexpr uint8_t kAnimHover = 4, kAnimFlyOut = 7, kAnimTurnBack = 8;

// The leap's timings, speeds, turn and sounds.
constexpr int16_t kTurnFrames = 34, kTurnStop = 2;
constexpr int32_t kTurnStep = 32;
constexpr int16_t kFlyOutFrames = 32, kHoverFrames = 90, kFlyOnFrames = 64;
constexpr int16_t kFlyOutForward = 1024, kFlyOutRise = 2304;
constexpr int16_t kFlyOnForward = 1280, kFlyOnRise = 384;
constexpr uint32_t kSoundFlyOut = 423, kSoundFlyOn = 424, kSoundSparks = 425;
constexpr int16_t kSparkGap = 2;

// Sparks: 268-byte works of stage class 1 flying as lob shots.
constexpr uint8_t kSparkFlags = 3, kSparkClass = 1, kSparkOptions = 4;
constexpr field<uint8_t> kSparkOptionField{15};
constexpr int32_t kSparkReach = 1024;
constexpr uint32_t kSparkSpeedShift = 8;

// Explosions: the common class 128, subtype 2, at a part.
constexpr uint16_t kBlastClass = 0x0280;
constexpr uint8_t kBlastFlags = 5;
constexpr field<uint8_t> kBlastMode{13};
constexpr uint32_t kBlastPos = 56;
constexpr uint32_t kBlastsAtOnce = 3;

// Dying: the fade of the music and the wreck state.
constexpr uint32_t kFadeSpeed = 16;
constexpr field<uint16_t> kStateMode{8};
constexpr uint16_t kWreckStateMode = kMoverDone;  // state 2, mode 0

enum leap_step : uint32_t { kStep0, kStep1, kStep2, kStep3, kStep4, kStep5, kStep6 };

void step_to(guest_rec& w, uint32_t sub_state) { w.set(kapu::kObjSubState, uint8_t(sub_state)); }

void move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)),
                uint32_t(w.get(kapu::kObjVelZ)));
}

void set_speeds(guest_rec& w, int16_t forward, int16_t rise, int16_t side) {
  w.set(kapu::kObjVelX, forward);
  w.set(kapu::kObjVelY, rise);
  w.set(kapu::kObjVelZ, side);
}

uint32_t part_point(uint32_t work, uint32_t part) { return work + kPartPoints + 8 * part; }

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

}  // namespace

// Step 0: the rise, until the leap animation ends.
uint32_t St17_mover_hover_step0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  move(m, work);
  if (w.get(kAnimEnd) != 0) {
    w.set(kObjAnimNumber, kAnimHover);
    w.set(kMoverTimer, kTurnFrames);
    step_to(w, kStep1);
  }
  return 0;
}

// Step 1: 34 frames on, turning a quarter turn in the first 32.
uint32_t St17_mover_hover_step1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = w.get(kMoverTimer);
  if (t > 0) {
    move(m, work);
    if (t > kTurnStop)
      w.set(kapu::kObjHeading, int16_t((w.get(kapu::kObjHeading) - kTurnStep) & 0xFFF));
    w.set(kMoverTimer, int16_t(t - 1));
  } else {
    w.set(kObjAnimNumber, kAnimFlyOut);
    step_to(w, kStep2);
  }
  return 0;
}

// Step 2: waits for the animation, then flies out.
uint32_t St17_mover_hover_step2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kAnimEnd) == 0) return 0;
  set_speeds(w, kFlyOutForward, kFlyOutRise, 0);
  w.set(kMoverTimer, kFlyOutFrames);
  Sound_call(m, kSoundFlyOut, 0, 0);
  step_to(w, kStep3);
  return 0;
}

// Step 3: 32 frames of flying out; the sparks start at once after it.
uint32_t St17_mover_hover_step3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = w.get(kMoverTimer);
  if (t > 0) {
    move(m, work);
    w.set(kMoverTimer, int16_t(t - 1));
  } else {
    w.set(kMoverDropTimer, 0);
    step_to(w, kStep4);
    w.set(kMoverTimer, kHoverFrames);
  }
  return 0;
}

// Step 4: 90 frames hovering in place on the bob, throwing spark pairs.
uint32_t St17_mover_hover_step4(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = w.get(kMoverTimer);
  if (t > 0) {
    const int32_t y = w.get(kapu::kObjPosY) + port::load_s8(m, kBob + (uint32_t(t) & 15));
    w.set(kapu::kObjPosY, int16_t(y));
    w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(int16_t(y))) << 16));
    St17_mover_spark_pair(m, work);
    w.set(kMoverTimer, int16_t(t - 1));
  } else {
    w.set(kMoverTimer, kFlyOnFrames);
    set_speeds(w, kFlyOnForward, kFlyOnRise, w.get(kapu::kObjVelZ));
    Sound_call(m, kSoundFlyOn, 0, 0);
    step_to(w, kStep5);
  }
  return 0;
}

// Step 5: 64 frames flying on.
uint32_t St17_mover_hover_step5(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t t = w.get(kMoverTimer);
  if (t > 0) {
    move(m, work);
    w.set(kMoverTimer, int16_t(t - 1));
  } else {
    w.set(kObjAnimNumber, kAnimTurnBack);
    step_to(w, kStep6);
  }
  return 0;
}

// Step 6: turning back in until the animation ends, then home.
uint32_t St17_mover_hover_step6(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjHeading, int16_t((w.get(kapu::kObjHeading) - kTurnStep) & 0xFFF));
  if (w.get(kAnimEnd) != 0) St17_mover_home_reset(m, work);
  return 0;
}

// A pair of sparks every third frame, the patterns cycling 0/4 .. 3/7.
uint32_t St17_mover_spark_pair(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t left = w.get(kMoverDropTimer);
  if (left != 0) {
    w.set(kMoverDropTimer, int16_t(left - 1));
    return 0;
  }
  w.set(kMoverDropTimer, kSparkGap);
  const uint32_t k = uint32_t(w.get(kMoverDropCount));
  St17_mover_spark(m, work, k);
  St17_mover_spark(m, work, k + 4);
  w.set(kMoverDropCount, int16_t((k + 1) & 3));
  Sound_call(m, kSoundSparks, 0, 0);
  return 0;
}

// One spark of pattern k from part 5: out along a random turn from the
// heading, with a random rise.
uint32_t St17_mover_spark(module_instance* m, uint32_t work, uint32_t pattern) {
  fn_frame f(m, kapu::kVectorSize + kapu::kSvectorSize);
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t angle = (port::load_u16(m, kSparkTurns + 2 * (rand(m) & 7)) + heading) & 0xFFF;
  const uint32_t vec = f.local(0), step = f.local(kapu::kVectorSize);
  func_80030058(m, vec, angle, kSparkReach, 0, 0);
  func_80030150(m, vec, step);
  const uint32_t spark = func_80031518(m);
  if (spark == 0) return 0;
  guest_rec s{m, spark};
  s.set(kSparkOptionField, kSparkOptions);
  s.set(kapu::kObjRoutine, 0);
  s.set(kapu::kObjClass, kSparkClass);
  s.set(kapu::kObjFlags, kSparkFlags);
  const guest_rec part{m, part_point(work, kSparkPart)};
  s.set(kapu::kObjPosX, part.get(kapu::kSvX));
  s.set(kapu::kObjPosY,
        int16_t(part.get(kapu::kSvY) - port::load_u16(m, kSparkHeights + 2 * (pattern & 3))));
  s.set(kapu::kObjPosZ, part.get(kapu::kSvZ));
  s.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosX))) << 16));
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosY))) << 16));
  s.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosZ))) << 16));
  const uint32_t offset = kSparkOffsets + 4 * pattern;
  func_8002FFC4(m, spark + kapu::kObjPos, spark + kapu::kObjPos16, heading,
                uint32_t(port::load_s16(m, offset)), 0, uint32_t(port::load_s16(m, offset + 2)));
  const guest_rec d{m, step};
  s.set(kapu::kObjVelX, int16_t(uint32_t(int32_t(d.get(kapu::kSvX))) << kSparkSpeedShift));
  s.set(kapu::kObjVelZ, int16_t(uint32_t(int32_t(d.get(kapu::kSvZ))) << kSparkSpeedShift));
  s.set(kapu::kObjVelY, port::load_s16(m, kSparkRises + 2 * (rand(m) & 7)));
  s.set(kapu::kObjAccelX, 0);
  s.set(kapu::kObjAccelY, 0);
  s.set(kapu::kObjAccelZ, 0);
  return 0;
}

// Behaviour 3: explosions; the music fades out (after any fade already
// running); when the timer and the fade are done the mover becomes its
// wreck and tells the trial.
uint32_t St17_mover_dying(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  St17_mover_explode(m, work);
  const bool fading = port::load_u8(m, kapu::kSoundFadeRequest) != 0;
  if (w.get(kapu::kObjSubState) == 0 && !fading) {
    func_8001D854(m, kFadeSpeed);
    func_8005D4E8(m);
    step_to(w, 1);
  }
  const int16_t t = w.get(kMoverTimer);
  if (t != 0) {
    w.set(kMoverTimer, int16_t(t - 1));
    return 0;
  }
  if (w.get(kapu::kObjSubState) == 0) return 0;
  if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
  step_to(w, 0);
  w.set(kStateMode, kWreckStateMode);
  w.set(kMoverEnded, 1);
  return 0;
}

// The explosion step: move; three explosions at random parts at random
// intervals; the four emitters kept under their anchor parts.
uint32_t St17_mover_explode(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  move(m, work);
  const int16_t left = w.get(kMoverDropTimer);
  if (left != 0) {
    w.set(kMoverDropTimer, int16_t(left - 1));
  } else {
    w.set(kMoverDropTimer, int16_t(port::load_s8(m, kIntervals + (rand(m) & 7))));
    for (uint32_t i = 0; i < kBlastsAtOnce; ++i) {
      const uint32_t part = port::load_u8(m, kBlastParts + (rand(m) & 15));
      const uint32_t blast = func_80031618(m);
      if (blast == 0) continue;
      guest_rec b{m, blast};
      b.set(kapu::kObjFlags, kBlastFlags);
      b.set(kapu::kObjClassSubtype, kBlastClass);
      b.set(kBlastMode, 2);
      copy8(m, part_point(work, part), blast + kBlastPos);
    }
  }
  for (uint32_t k = 0; k < kMoverSmokeCount; ++k) {
    const uint32_t emitter = load_u32(m, work + kMoverSmoke + 4 * k);
    // An emitter the pool could not give is skipped.
    if (emitter == 0) continue;
    const guest_rec p{m, part_point(work, port::load_u8(m, kAnchors + 2 * k))};
    guest_rec e{m, emitter};
    e.set(kapu::kFxSprX, p.get(kapu::kSvX));
    e.set(kapu::kFxSprY, int16_t(p.get(kapu::kSvY) - port::load_u8(m, kAnchors + 2 * k + 1)));
    e.set(kapu::kFxSprZ, p.get(kapu::kSvZ));
  }
  return 0;
}

// State 2: the wreck keeps exploding and animating.
uint32_t St17_mover_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St17_mover_explode(m, work);
  func_80032488(m, work);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_mover_leap,
    PORT_FN(0x8010B130, St17_mover_hover_step0),
    PORT_FN(0x8010B190, St17_mover_hover_step1),
    PORT_FN(0x8010B224, St17_mover_hover_step2),
    PORT_FN(0x8010B290, St17_mover_hover_step3),
    PORT_FN(0x8010B300, St17_mover_hover_step4),
    PORT_FN(0x8010B3B4, St17_mover_hover_step5),
    PORT_FN(0x8010B420, St17_mover_hover_step6),
    PORT_FN(0x8010B458, St17_mover_dying),
    PORT_FN(0x8010B7A4, St17_mover_explode),
    PORT_FN(0x8010BC00, St17_mover_spark_pair),
    PORT_FN(0x8010BC84, St17_mover_spark),
    PORT_FN(0x8010BEF0, St17_mover_wreck))
