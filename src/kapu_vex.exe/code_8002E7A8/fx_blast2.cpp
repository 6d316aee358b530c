// The second common blast class of the 72-byte pool: a bound model grown
// and shrunk by fixed per-subtype curves, spun, faded and registered as a
// hit volume of half its size each frame; subtype 255 is instead a short
// smoke sprite animation that scatters three item drops. Also the distance
// between two positions.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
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
constexpr uint32_t kSubTable = 0x8008A718;    // by +9

constexpr port::field<uint8_t> kSmokeFrame = kFxSubState;
constexpr port::field<uint8_t> kSmokeTimer = kFxFrame;

constexpr uint32_t kCurveMask = 0x0F;
constexpr uint32_t kLargeBlast = 0x20;
constexpr uint32_t kOtherSide = 0x40;
constexpr uint32_t kModelType0 = 0x80;  // subtypes 128 and up
constexpr uint32_t kSilentSubtype = 254;
constexpr uint32_t kSilentAs = 0xC2;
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

constexpr uint32_t kStartColour = 0x02808080;
constexpr uint32_t kColourCode = 0x02000000;
constexpr int32_t kFullLevel = 128;

constexpr uint32_t kSoundBlast = 161;
constexpr uint32_t kLargeBlastSwing = 30;
constexpr uint32_t kChildFlags = 0x05;
constexpr int32_t kHighAboveGround = 29;  // ground more than this below: model type 1

// Hit volume: the record all blasts of this class share, the two sides
// and the two attack words.
constexpr uint32_t kBlast2HitRecord = 0x800986D8;
constexpr uint32_t kSideDefault = 0xC000;
constexpr uint32_t kSideOther = 0xA000;
constexpr uint32_t kAttackHeavy = 0x30000000;
constexpr uint32_t kAttackDefault = 0x10000008;
constexpr uint32_t kVolumeRecordBits = 128;

// Curve rules.
constexpr int32_t kCurve1Full = 256;
constexpr int32_t kCurve2Fade = 270;
constexpr uint32_t kCurve2FadeStep = 14;
constexpr int32_t kCurve4Shrink = -20;
constexpr int32_t kCurve4End = 100;
constexpr int32_t kCurve4Full = 1024;
constexpr uint32_t kCurve4LevelShift = 3;
constexpr int32_t kCurve5Growth = 130;
constexpr uint32_t kCurve5Steps = 8;
constexpr int32_t kCurve5LevelStep = 16;
constexpr int32_t kCurve6Full = 2048;
constexpr uint32_t kCurve6Fade = 10;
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
constexpr uint32_t kItemDropBurstSpawnAt = 0x80045CE8;
constexpr uint32_t kDebrisCount = 3;
constexpr uint32_t kDebrisThresholds = 0x40404040;
constexpr uint32_t kDebrisKindRow = 1;

constexpr uint32_t kInitFrame = 8;  // a word whose low byte is the model type

int32_t faded_level(uint32_t fade) {
  return fade > uint32_t(kFullLevel) ? 0 : kFullLevel - int32_t(fade);
}

// The curve's end: size 0 and the release state; the frame still draws.
void curve_end(guest_rec& w, int32_t& t) {
  w.set(kFxModelSize, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  t = 0;
}

// Loads smoke frame `n` into the sprite record; false (and the work
// released) when the frame's duration is 0. QUIRK: the frame table is read
// without a bound; its data ends with a frame of duration 0.
bool smoke_frame_load(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec w{m, work}, fr{m, kSmokeFrames + kSmokeFrameBytes * n};
  w.set(kSmokeTimer, fr.get(kFrameDuration));
  if (w.get(kSmokeTimer) == 0) {
    func_80031988(m, work);
    return false;
  }
  w.set(kFxSprTexture, fr.get(kFrameTexture));
  w.set(kFxSprU, fr.get(kFrameU));
  w.set(kFxSprV, fr.get(kFrameV));
  w.set(kFxSprHalfSize, fr.get(kFrameSize));
  return true;
}

}  // namespace

// Class routine of the second blast: runs its state's routine.
uint32_t Fx_blast2_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return fx_class_run(m, work, kObjState, kStateTable);
}

// State 0: the smoke variant starts its sprite and throws its debris; a
// model blast takes its curve's rates, its model type (a large blast also
// shakes the camera and throws two class-0x80 children), binds its model
// and plays the start sound.
uint32_t Fx_blast2_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kInitFrame);
  guest_rec w{m, work};
  uint32_t c = w.get(kObjSubtype);
  if (c == kSmokeSubtype) {
    w.set(kObjFlags, kSmokeFlags);
    w.set(kObjState, kSmokeState);
    w.set(kFxSprColour, kSmokeColour);
    store_u32(m, work + kFxSprPos, load_u32(m, work + kFxModelPos));
    store_u16(m, work + kFxSprPos + 4, load_u16(m, work + kFxModelPos + 4));
    Fx_blast2_smoke_start(m, work);
    call_address(m, kItemDropBurstSpawnAt, work + kFxModelPos, kDebrisCount, kDebrisThresholds,
                 kDebrisKindRow);
    return 0;
  }
  if (c == kSilentSubtype) {
    w.set(kObjSubtype, kSilentAs);
    c = kSilentAs;
    w.set(kBlastSound, 0);
  } else {
    w.set(kBlastSound, 1);
  }
  w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  const uint32_t r = c & kCurveMask;
  const Start_rates s = start_rates(r);
  w.set(kBlastRate, s.rate);
  w.set(kBlastAccel, s.accel);
  w.set(kFxModelColour, kStartColour);
  w.set(kBlastFade, 0);
  w.set(kFxModelSize, 0);
  clear_bytes(m, work + kFxMatrix, kMatrixSize);

  const bool large = c < kModelType0 && (c & kLargeBlast);
  uint32_t type;
  if (c >= kModelType0) {
    type = 0;
  } else if (large) {
    type = 2;
  } else if (r >= 4 && r <= 6) {
    type = r;
  } else {
    int32_t below = int32_t(func_8004920C(m, work + kFxModelPos)) - w.get(kFxModelY);
    type = below > kHighAboveGround ? 1 : 0;
  }
  store_u32(m, f.local(0), type);
  Obj_model_bind(m, work, kResTableStage, f.local(0));
  if (large) {
    guest_rec{m, kCameraWork}.set(kCamLift, kLargeBlastSwing);  // the camera's swing strength
    fx_blast_children(m, work, kChildFlags);
  }
  w.set(kFxTimer, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  if (w.get(kBlastSound)) Sound_call2(m, kSoundBlast, work + kFxModelPos);
  return 0;
}

// State 1: the size routine of the sub-state, then the blast's hit volume
// of half its size.
uint32_t Fx_blast2_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  fx_class_run(m, work, kFxSubState, kSubTable);
  const int32_t radius = w.get(kFxModelSize) / 2;
  const uint32_t c = w.get(kObjSubtype);
  const uint32_t side = (c & kOtherSide) ? kSideOther : kSideDefault;
  const uint32_t attack = c == kHeavySubtype ? kAttackHeavy : kAttackDefault;
  func_800341BC(m, work + kFxModelPos, uint32_t(radius), 0, side, w.get(kObjSlotId),
                kBlast2HitRecord, attack, 0, kVolumeRecordBits);
  return 0;
}

// Sub-state 0: grows the size by the rate and the rate by the acceleration,
// applies the curve's rule to the colour level (ending the blast at its
// end), then scales and spins the model.
uint32_t Fx_blast2_size_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t rate = w.get(kBlastRate) + w.get(kBlastAccel);
  w.set(kBlastRate, rate);
  int32_t t = w.get(kFxModelSize) + rate;
  w.set(kFxModelSize, t);
  const bool growing = rate > 0;
  int32_t level = kFullLevel;
  switch (w.get(kObjSubtype) & kCurveMask) {
    case 1:
      if (t < 0) {
        curve_end(w, t);
        level = growing ? kFullLevel : 0;
      } else {
        level = (growing || t >= kCurve1Full) ? kFullLevel : t / 2;
      }
      break;
    case 2:
      if (!growing) {
        curve_end(w, t);
      } else if (t > kCurve2Fade) {
        w.set(kBlastFade, w.get(kBlastFade) + kCurve2FadeStep);
        level = faded_level(w.get(kBlastFade));
      }
      break;
    case 4:
      if (growing) break;
      w.set(kBlastRate, kCurve4Shrink);
      if (t < kCurve4End) {
        curve_end(w, t);
        level = 0;
      } else {
        level = t <= kCurve4Full ? t >> kCurve4LevelShift : kFullLevel;
      }
      break;
    case 5:
      // Ends by its fade counter, whatever the size; the size stays.
      if (rate < kCurve5Growth) {
        w.set(kBlastFade, w.get(kBlastFade) + 1);
        if (w.get(kBlastFade) >= kCurve5Steps) {
          w.set(kBlastFade, kCurve5Steps);
          w.set(kObjState, w.get(kObjState) + 1);
        }
      }
      level = kFullLevel - kCurve5LevelStep * int32_t(w.get(kBlastFade));
      break;
    case 6:
      if (t > kCurve6Full) {
        w.set(kBlastFade, w.get(kBlastFade) + kCurve6Fade);
        level = faded_level(w.get(kBlastFade));
        if (level == 0) curve_end(w, t);
      }
      break;
    default:
      if (growing) break;
      w.set(kBlastRate, kDefaultShrink);
      if (t < kDefaultEnd) {
        curve_end(w, t);
        // QUIRK: the level goes negative on the last frame, so the colour
        // word is 0xFFFFFF9C (its code byte included); the size is 0 then.
        level = kDefaultEndLevel;
      } else {
        level = t < kDefaultFull ? t - kDefaultEnd : kFullLevel;
      }
      break;
  }
  const uint32_t l = uint32_t(level);
  w.set(kFxModelColour, (l << 16) | (l << 8) | l | kColourCode);
  fx_blast_matrix(m, work, t);
  return 0;
}

// Sub-state routines that leave the blast as it is.
uint32_t Fx_blast2_sub_none1(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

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

// Shows the smoke's first frame.
uint32_t Fx_blast2_smoke_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kSmokeFrame, 0);
  smoke_frame_load(m, work, 0);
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
  smoke_frame_load(m, work, w.get(kSmokeFrame));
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
