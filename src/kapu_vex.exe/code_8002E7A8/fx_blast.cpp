// The common explosion (class 0x80 of the 72-byte pool): its start, which
// picks the size curve, the model and the start sound (a large blast shakes
// the camera and throws two child blasts), and its size step, which grows
// and shrinks the model by the curve, fades its colour and spins it. Also
// the pieces the second blast class shares with it.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

// Start-up tables (executable data): rate and acceleration by curve and
// column; the model class by side byte.
constexpr uint32_t kStartRates = 0x8008A138;  // 16 bytes per curve, 4 per column
constexpr uint32_t kStartRateRow = 16;
constexpr uint32_t kStartRatePair = 4;
constexpr port::field<int16_t> kStartRate{0};
constexpr port::field<int16_t> kStartAccel{2};
constexpr uint32_t kModelClassBySide = 0x80097DE0;

// Curve rows by column (8 bytes each).
constexpr uint32_t kCurveRowBytes = 8;
constexpr uint32_t kShrinkRows = 0x8008A1A8;  // curves 0, 3 and the others
constexpr port::field<int16_t> kShrinkEnd{0};
constexpr port::field<int16_t> kShrinkRate{2};
constexpr port::field<int16_t> kShrinkFade{4};
constexpr uint32_t kFadeRows1 = 0x8008A1C8;  // curve 1
constexpr port::field<int16_t> kFade1Size{0};
constexpr uint32_t kFadeRows2 = 0x8008A1E8;  // curve 2
constexpr port::field<int16_t> kFade2Size{0};
constexpr port::field<uint8_t> kFade2Step{2};

constexpr uint32_t kGreyStep = 0x10101;

constexpr uint32_t kSoundLargeBlast = 164;
// The children of a large blast: subtype 5 and subtype 6 (drawn with the
// option bit 6).
constexpr uint32_t kChild1ClassSubtype = 0x0580;
constexpr uint32_t kChild1Flags = 0x05;
constexpr uint32_t kChild2ClassSubtype = 0x0680;
constexpr uint32_t kChild2Flags = 0x45;
constexpr uint8_t kSideFlags = 0x82;  // visible, and drawer option bit 7 for a set side byte

// A blast whose ground lies this far below or more uses model type 1.
constexpr int32_t kHighAboveGround = 30;
constexpr uint32_t kOwnTypeCurveFirst = 4, kOwnTypeCurveLast = 6;

// Curve 4 shrinks at a fixed rate from its peak and ends below size 100.
constexpr int32_t kCurve4Shrink = -20;
constexpr int32_t kCurve4End = 100;
constexpr int32_t kCurve4Full = 1024;
constexpr uint32_t kCurve4LevelShift = 3;
// Curve 5 fades while the growth is below 130, in 8 steps of 16.
constexpr int32_t kCurve5Growth = 130;
constexpr uint32_t kCurve5Steps = 8;
constexpr int32_t kCurve5LevelStep = 16;
// Curve 6 fades by 10 a frame once above size 2048.
constexpr int32_t kCurve6Full = 2048;
constexpr uint32_t kCurve6Fade = 10;
// Curve 1 fades from level 96 over the last stretch.
constexpr int32_t kCurve1Level = 96;
constexpr int32_t kMaxLevel = 255;

constexpr uint32_t kSpinStep = 128;  // 1/32 turn per frame

constexpr uint32_t kInitFrame = 16;  // first byte: the model type for the binding

}  // namespace

uint32_t fx_blast_subtype(guest_rec w) {
  uint32_t c = w.get(kObjSubtype);
  if (c == kBlastSilentSubtype) {
    w.set(kObjSubtype, kBlastSilentAs);
    c = kBlastSilentAs;
    w.set(kBlastSound, 0);
  } else {
    w.set(kBlastSound, 1);
  }
  return c;
}

void fx_blast_reset(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kFxModelColour, kBlastStartColour);
  w.set(kFxModelSize, 0);
  w.set(kBlastFade, 0);
  clear_bytes(m, work + kFxMatrix, kMatrixSize);
}

uint32_t fx_blast_model_type(module_instance* m, uint32_t work, uint32_t c) {
  if (c & kBlastModelType0) return 0;
  if (c & kBlastLarge) return 2;
  const uint32_t r = c & kBlastCurveMask;
  if (r >= kOwnTypeCurveFirst && r <= kOwnTypeCurveLast) return r;
  const int32_t below = int32_t(func_8004920C(m, work + kFxModelPos)) -
                        guest_rec{m, work}.get(kFxModelY);
  return below >= kHighAboveGround ? 1 : 0;
}

int32_t fx_blast_grow(guest_rec w, int32_t& t) {
  const int32_t rate = w.get(kBlastRate) + w.get(kBlastAccel);
  w.set(kBlastRate, rate);
  t = w.get(kFxModelSize) + rate;
  w.set(kFxModelSize, t);
  return rate;
}

int32_t fx_blast_faded_level(uint32_t fade) {
  return fade > uint32_t(kBlastFullLevel) ? 0 : kBlastFullLevel - int32_t(fade);
}

void fx_blast_end(guest_rec w, int32_t& t) {
  w.set(kFxModelSize, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  t = 0;
}

int32_t fx_blast_curve4_shrink(guest_rec w, int32_t& t) {
  w.set(kBlastRate, kCurve4Shrink);
  if (t < kCurve4End) {
    fx_blast_end(w, t);
    return 0;
  }
  return t <= kCurve4Full ? t >> kCurve4LevelShift : kBlastFullLevel;
}

int32_t fx_blast_curve5(guest_rec w, int32_t rate) {
  if (rate < kCurve5Growth) {
    w.set(kBlastFade, w.get(kBlastFade) + 1);
    if (w.get(kBlastFade) >= kCurve5Steps) {
      w.set(kBlastFade, kCurve5Steps);
      w.set(kObjState, w.get(kObjState) + 1);
    }
  }
  return kBlastFullLevel - kCurve5LevelStep * int32_t(w.get(kBlastFade));
}

int32_t fx_blast_curve6(guest_rec w, int32_t& t) {
  if (t <= kCurve6Full) return kBlastFullLevel;
  w.set(kBlastFade, w.get(kBlastFade) + kCurve6Fade);
  const int32_t level = fx_blast_faded_level(w.get(kBlastFade));
  if (level == 0) fx_blast_end(w, t);
  return level;
}

// Writes the blast's spin and scale: a diagonal of the size, then the turn of
// the spin counter, one step further each frame. Shared with the second
// blast class.
void fx_blast_matrix(module_instance* m, uint32_t work, int32_t size) {
  guest_rec w{m, work};
  clear_bytes(m, work + kFxMatrix, kMatrixSize);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, work + kFxMatrix + 8 * i, uint32_t(size));
  w.set(kBlastSpin, w.get(kBlastSpin) + 1);
  RotMatrixY(m, w.get(kBlastSpin) * kSpinStep, work + kFxMatrix);
}

// Throws the two child blasts of a large blast at its position and size;
// a full pool leaves them out.
void fx_blast_children(module_instance* m, uint32_t work, uint32_t second_flags) {
  const uint32_t kinds[2][2] = {{kChild1ClassSubtype, kChild1Flags},
                                {kChild2ClassSubtype, second_flags}};
  for (const auto& k : kinds) {
    uint32_t child = func_80031618(m);
    if (child == 0) continue;
    guest_rec c{m, child};
    c.set(kObjClassSubtype, k[0]);
    c.set(kObjFlags, k[1]);
    for (uint32_t i = 0; i < kBlastPosAndSizeBytes; i += 2)
      store_u16(m, child + kFxModelPos + i, load_u16(m, work + kFxModelPos + i));
  }
}

// State 0 of the blast: sound flag, visibility, the curve's starting rates,
// the model type (a large blast also plays its own sound, shakes the camera
// and throws two children), the model binding and the start sound.
uint32_t Fx_blast_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kInitFrame);
  guest_rec w{m, work};
  const uint32_t c = fx_blast_subtype(w);
  w.set(kObjFlags, w.get(kObjFlags) | (w.get(kBlastSide) != 0 ? kSideFlags : kFxVisible));
  const uint32_t r = c & kBlastCurveMask;
  const int32_t k = w.get(kBlastColumn);
  // QUIRK: curve and column index the rate table without a bound (the table
  // has rows for curves 0..6 and four columns); so do the side byte and the
  // column in the model-class and curve-row tables below.
  guest_rec rates{m, kStartRates + kStartRateRow * r + kStartRatePair * uint32_t(k)};
  w.set(kBlastRate, rates.get(kStartRate));
  w.set(kBlastAccel, rates.get(kStartAccel));
  fx_blast_reset(m, work);

  const uint32_t type = fx_blast_model_type(m, work, c);
  if (!(c & kBlastModelType0) && (c & kBlastLarge)) {
    Sound_call2(m, kSoundLargeBlast, work + kFxModelPos);
    w.set(kBlastSound, 0);
    guest_rec{m, kCameraWork}.set(kCamLift, kBlastCameraSwing);  // the camera's swing strength
    fx_blast_children(m, work, kChild2Flags);
  }
  store_u8(m, f.local(0), type);

  // The resource lookup keys on the side's model class, then the work
  // takes its own class back.
  w.set(kObjClass, load_u8(m, kModelClassBySide + w.get(kBlastSide)));
  Obj_model_bind(m, work, kResTableStage, f.local(0));
  w.set(kObjClass, kFxClassBlast);

  w.set(kBlastSpin, 0);
  w.set(kObjState, 1);
  if (w.get(kBlastSound)) Sound_call2(m, kSoundBlast, work + kFxModelPos);
  return 0;
}

// Behaviour 0 of the running blast: grows the size by the rate (and the
// rate by the acceleration), applies the curve's rule, which fades the
// colour and may end the blast, then scales and spins the model. Curves 1
// and 2 and the default curve end at once, without a last drawn frame.
uint32_t Fx_blast_size_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t t;
  const int32_t rate = fx_blast_grow(w, t);
  const uint32_t r = w.get(kObjSubtype) & kBlastCurveMask;
  const uint32_t k = uint32_t(w.get(kBlastColumn));
  const bool growing = rate > 0;
  int32_t c = kBlastFullLevel;
  switch (r) {
    case 1: {
      if (t <= 0) {
        fx_blast_end(w, t);
        return 0;
      }
      const int32_t fade = guest_rec{m, kFadeRows1 + kCurveRowBytes * k}.get(kFade1Size);
      if (!growing && t <= fade) {
        c = kCurve1Level - div_s((fade - t) * kBlastFullLevel, fade);
        c = c < 0 ? 0 : (c > kMaxLevel ? kMaxLevel : c);
      }
      break;
    }
    case 2: {
      if (!growing) {
        fx_blast_end(w, t);
        return 0;
      }
      guest_rec row{m, kFadeRows2 + kCurveRowBytes * k};
      if (t > row.get(kFade2Size)) {
        w.set(kBlastFade, w.get(kBlastFade) + row.get(kFade2Step));
        c = fx_blast_faded_level(w.get(kBlastFade));
      }
      break;
    }
    case 4:
      if (!growing) {
        w.set(kBlastAccel, 0);
        c = fx_blast_curve4_shrink(w, t);
      }
      break;
    case 5:
      c = fx_blast_curve5(w, rate);
      break;
    case 6:
      c = fx_blast_curve6(w, t);
      break;
    default: {
      if (growing) break;
      guest_rec row{m, kShrinkRows + kCurveRowBytes * k};
      const int32_t end = row.get(kShrinkEnd);
      if (t < end) {
        fx_blast_end(w, t);
        return 0;
      }
      w.set(kBlastAccel, 0);
      w.set(kBlastRate, row.get(kShrinkRate));
      if (t > row.get(kShrinkFade)) {
        c = kBlastFullLevel;
      } else if (t == 0) {
        // MENDED: a row whose end size is 0 or less reaches size 0 here, and
        // the console divided by it; the blast is fully faded at that size
        // (level 0). FxBlastTest.EachCurveGrowsFadesAndEnds, case "0 at size
        // 0 with end size 0".
        c = 0;
      } else {
        c = div_s((t - end) * kBlastFullLevel, t);
      }
      break;
    }
  }
  w.set(kFxModelColour, uint32_t(c) * kGreyStep + kModelColourSemi);
  fx_blast_matrix(m, work, t);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_blast,
    PORT_FN(0x80043F70, Fx_blast_init),
    PORT_FN(0x8004441C, Fx_blast_size_step))
