// The second common blast class of the 72-byte pool: a bound model grown
// and shrunk by fixed per-subtype curves, spun, faded and registered as a
// hit volume of half its size each frame; subtype 255 is instead a short
// smoke sprite animation that scatters three item drops. Also the distance
// between two positions.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {

uint32_t Fx_blast2_smoke_start(module_instance* m, uint32_t work);
uint32_t Fx_blast2_smoke_step(module_instance* m, uint32_t work);

namespace {

constexpr uint32_t kStateTable = 0x8008A708;  // by +8
constexpr uint32_t kBehaviourTable = 0x8008A718;  // by +9

constexpr port::field<uint8_t> kSmokeFrame = kFxBehaviour;
constexpr port::field<uint8_t> kSmokeTimer = kFxFrame;

constexpr uint32_t kSmokeSubtype = 255;
constexpr uint32_t kHeavySubtype = 6;  // exactly 6 strikes harder

// Growth rate and acceleration at the start, by curve.
struct Start_rates {
  int16_t rate, accel;
};
Start_rates start_rates(uint32_t r) {
  switch (r) {
    case 2: return {70, -5};
    case 4: return {140, -5};
    case 5: return {174, -6};
    case 6: return {280, 0};
    default: return {55, -5};
  }
}

constexpr uint32_t kChildFlags = 0x05;

// Hit volume: the record all blasts of this class share and the two attack
// words.
constexpr uint32_t kBlast2HitRecord = 0x800986D8;
constexpr uint32_t kAttackHeavy = 0x30000000;
constexpr uint32_t kAttackDefault = 0x10000008;

// Curve rules.
constexpr int32_t kCurve1Full = 256;
constexpr int32_t kCurve2Fade = 270;
constexpr uint32_t kCurve2FadeStep = 14;
constexpr int32_t kDefaultShrink = -10;
constexpr int32_t kDefaultEnd = 100;
constexpr int32_t kDefaultFull = 256;
constexpr int32_t kDefaultEndLevel = -100;

// Smoke sprite: its colour, where its position comes from and its frames.
constexpr uint32_t kSmokeFlags = 0x03;  // alive, visible, drawer kind 0 (sprite)
constexpr uint32_t kSmokeState = 3;
constexpr uint32_t kSmokeColour = 0x2C808080;
constexpr uint32_t kSmokeFrames = 0x8008A6C8;  // 8 bytes per frame
constexpr uint32_t kSmokeFrameBytes = 8;
constexpr port::field<uint32_t> kFrameTexture{0};
constexpr port::field<uint8_t> kFrameSize{4};
constexpr port::field<uint8_t> kFrameDuration{5};  // 0 ends the smoke
constexpr port::field<uint8_t> kFrameU{6};
constexpr port::field<uint8_t> kFrameV{7};

// The smoke's debris: three class-0x86 items of kind row 1, every colour set
// equally likely.
constexpr uint32_t kDebrisCount = 3;
constexpr uint32_t kDebrisThresholds = 0x40404040;
constexpr uint32_t kDebrisKindRow = 1;

constexpr uint32_t kInitFrame = 8;  // a word whose low byte is the model type

// Smoke frame `n`.
// QUIRK: the frame table is read without a bound; its data ends with a
// frame of duration 0.
guest_rec smoke_frame(module_instance* m, uint32_t n) {
  return guest_rec{m, kSmokeFrames + kSmokeFrameBytes * n};
}

// Shows a smoke frame: texture, cell and size.
void smoke_frame_show(guest_rec w, guest_rec fr) {
  w.set(kFxSprTexture, fr.get(kFrameTexture));
  w.set(kFxSprU, fr.get(kFrameU));
  w.set(kFxSprV, fr.get(kFrameV));
  w.set(kFxSprHalfSize, fr.get(kFrameSize));
}

}  // namespace

// Class routine of the second blast: runs its state's routine.
uint32_t Fx_blast2_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return fx_class_run(m, work, kObjState, kStateTable);
}

// State 0: the smoke variant starts its sprite and throws its debris; a
// model blast takes its curve's rates, its model type, binds its model (a
// large blast then shakes the camera and throws two class-0x80 children)
// and plays the start sound.
uint32_t Fx_blast2_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kInitFrame);
  guest_rec w{m, work};
  if (w.get(kObjSubtype) == kSmokeSubtype) {
    w.set(kObjFlags, kSmokeFlags);
    w.set(kObjState, kSmokeState);
    w.set(kFxSprColour, kSmokeColour);
    store_u32(m, work + kFxSprPos, load_u32(m, work + kFxModelPos));
    store_u16(m, work + kFxSprPos + 4, load_u16(m, work + kFxModelPos + 4));
    Fx_blast2_smoke_start(m, work);
    Item_drop_burst_spawn(m, work + kFxModelPos, kDebrisCount, kDebrisThresholds, kDebrisKindRow);
    return 0;
  }
  const uint32_t c = fx_blast_subtype(w);
  w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  const Start_rates s = start_rates(c & kBlastCurveMask);
  w.set(kBlastRate, s.rate);
  w.set(kBlastAccel, s.accel);
  fx_blast_reset(m, work);

  const uint32_t type = fx_blast_model_type(m, work, c);
  store_u32(m, f.local(0), type);
  Obj_model_bind(m, work, kResTableStage, f.local(0));
  if (!(c & kBlastModelType0) && (c & kBlastLarge)) {
    guest_rec{m, kCameraWork}.set(kCamLift, kBlastCameraSwing);  // the camera's swing strength
    fx_blast_children(m, work, kChildFlags);
  }
  w.set(kBlastSpin, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  if (w.get(kBlastSound)) Sound_call2(m, kSoundBlast, work + kFxModelPos);
  return 0;
}

// State 1: the size routine of the behaviour, then the blast's hit volume
// of half its size.
uint32_t Fx_blast2_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  fx_class_run(m, work, kFxBehaviour, kBehaviourTable);
  const int32_t radius = w.get(kFxModelSize) / 2;
  const uint32_t c = w.get(kObjSubtype);
  const uint32_t side = (c & kBlastOtherSide) ? kBlastSideA : kBlastSideDefault;
  const uint32_t attack = c == kHeavySubtype ? kAttackHeavy : kAttackDefault;
  func_800341BC(m, work + kFxModelPos, uint32_t(radius), 0, side, w.get(kObjSlotId),
                kBlast2HitRecord, attack, 0, kNotATarget);
  return 0;
}

// Behaviour 0: grows the size by the rate and the rate by the acceleration,
// applies the curve's rule to the colour level (ending the blast at its
// end), then scales and spins the model.
uint32_t Fx_blast2_size_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t t;
  const int32_t rate = fx_blast_grow(w, t);
  const bool growing = rate > 0;
  int32_t level = kBlastFullLevel;
  switch (w.get(kObjSubtype) & kBlastCurveMask) {
    case 1:
      if (t < 0) {
        fx_blast_end(w, t);
        level = growing ? kBlastFullLevel : 0;
      } else {
        level = (growing || t >= kCurve1Full) ? kBlastFullLevel : t / 2;
      }
      break;
    case 2:
      if (!growing) {
        fx_blast_end(w, t);
      } else if (t > kCurve2Fade) {
        w.set(kBlastFade, w.get(kBlastFade) + kCurve2FadeStep);
        level = fx_blast_faded_level(w.get(kBlastFade));
      }
      break;
    case 4:
      // The acceleration stays: the shrink is 25 a frame.
      if (!growing) level = fx_blast_curve4_shrink(w, t);
      break;
    case 5:
      // Ends by its fade counter, whatever the size; the size stays.
      level = fx_blast_curve5(w, rate);
      break;
    case 6:
      level = fx_blast_curve6(w, t);
      break;
    default:
      if (growing) break;
      w.set(kBlastRate, kDefaultShrink);
      if (t < kDefaultEnd) {
        fx_blast_end(w, t);
        // QUIRK: the level goes negative on the last frame, so the colour
        // word is 0xFFFFFF9C (its code byte included); the size is 0 then.
        level = kDefaultEndLevel;
      } else {
        level = t < kDefaultFull ? t - kDefaultEnd : kBlastFullLevel;
      }
      break;
  }
  const uint32_t l = uint32_t(level);
  w.set(kFxModelColour, (l << 16) | (l << 8) | l | kModelColourSemi);
  fx_blast_matrix(m, work, t);
  return 0;
}

// Behaviour routines that leave the blast as it is.
uint32_t Fx_blast2_sub_none1(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

// The second empty behaviour.
uint32_t Fx_blast2_sub_none2(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

// State 2: releases the work.
uint32_t Fx_blast2_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// The distance between two positions (three i16 each).
uint32_t Obj_pos_distance(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m);
  guest_rec p{m, a}, q{m, b};
  const uint32_t dx = uint32_t(p.get(kSvX) - q.get(kSvX));
  const uint32_t dy = uint32_t(p.get(kSvY) - q.get(kSvY));
  const uint32_t dz = uint32_t(p.get(kSvZ) - q.get(kSvZ));
  return SquareRoot0(m, dx * dx + dy * dy + dz * dz);
}

// State 3: the smoke sprite's frames.
uint32_t Fx_blast2_smoke_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Fx_blast2_smoke_step(m, work);
  return 0;
}

// Shows the smoke's first frame for its duration.
// QUIRK: the first frame's duration is not tested for the end: a 0 there
// wraps the byte counter to 256 frames; only a later frame's 0 ends the
// smoke (FxBlast2Test.AFirstSmokeFrameOfDuration0LastsItsWrappedCount).
uint32_t Fx_blast2_smoke_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec fr = smoke_frame(m, 0);
  w.set(kSmokeFrame, 0);
  w.set(kSmokeTimer, fr.get(kFrameDuration));
  smoke_frame_show(w, fr);
  return 0;
}

// Counts the smoke frame's time down and then shows the next frame; a frame
// of duration 0 releases the work.
uint32_t Fx_blast2_smoke_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSmokeTimer, w.get(kSmokeTimer) - 1);
  if (w.get(kSmokeTimer) != 0) return 0;
  w.set(kSmokeFrame, w.get(kSmokeFrame) + 1);
  guest_rec fr = smoke_frame(m, w.get(kSmokeFrame));
  w.set(kSmokeTimer, fr.get(kFrameDuration));
  if (w.get(kSmokeTimer) == 0) {
    func_80031988(m, work);
    return 0;
  }
  smoke_frame_show(w, fr);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_blast2,
    PORT_FN(0x80047318, Fx_blast2_main),
    PORT_FN(0x80047354, Fx_blast2_init),
    PORT_FN(0x800476A4, Fx_blast2_run),
    PORT_FN(0x800477A0, Fx_blast2_size_step),
    PORT_FN(0x80047BC8, Fx_blast2_sub_none1),
    PORT_FN(0x80047BD0, Fx_blast2_sub_none2),
    PORT_FN(0x80047BD8, Fx_blast2_release),
    PORT_FN(0x80047BF8, Obj_pos_distance),
    PORT_FN(0x80047C64, Fx_blast2_smoke_run),
    PORT_FN(0x80047C84, Fx_blast2_smoke_start),
    PORT_FN(0x80047CD8, Fx_blast2_smoke_step))
