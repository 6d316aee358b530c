// Screen fades: starting a fade of one of the 24 types, the fade task and
// the plain fade it runs, and the full-screen rectangle added to each frame.
#include "src/kapu_vex.exe/main/fades.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Executable data: direction words by type >> 3, speeds by type & 3, and
// the routine run by the fade task for each fade mode.
constexpr uint32_t kFadeDirections = 0x80097A44;
constexpr uint32_t kFadeSpeeds = 0x80097A48;
constexpr uint32_t kFadeRoutines = 0x80082140;
constexpr uint32_t kFadeTaskEntry = 0x80017E94;

// Types: within each group of eight, 0-3 darken and 5-7 lighten; 4, 12
// and 24 up start effect kind 0; 16-18 kind 0 at a phase, 19-23 kinds 1-5.
constexpr uint32_t kTypeGroupMask = 7;
constexpr uint32_t kTypeFirstLighten = 5;
constexpr uint32_t kTypeEffectMarker = 4;
constexpr uint32_t kTypePlainEnd = 16;
constexpr uint32_t kTypePhaseEnd = 19;
constexpr uint32_t kTypeKindEnd = 24;
constexpr uint32_t kTypeKindBase = 18;

// Blend modes of the texture-page word: 1 adds, 2 subtracts.
constexpr uint32_t kBlendAdd = 1;
constexpr uint32_t kBlendSubtract = 2;
constexpr uint32_t kTpage15Bit = 2;

// The rectangles of a fade go into ordering-table entry 1.
constexpr int32_t kFadeOtEntry = 1;

// Readies buffer b's rectangle and its draw-mode packet with the blend.
void fade_packets(module_instance* m, uint32_t b, uint32_t blend) {
  guest_rec r{m, kFadeRects + kFadeRectBytes * b};
  r.set(kFadeRectLength, kFadeRectWords);
  r.set(kFadeRectCode, kFadeRectCodeSemi);
  r.set(kFadeRectX, 0);
  r.set(kFadeRectY, 0);
  r.set(kFadeRectWidth, kScreenW);
  r.set(kFadeRectHeight, kScreenH);
  SetDrawMode(m, kFadeDrawModes + kFadeDrawModeBytes * b, 0, 0, GetTPage(m, kTpage15Bit, blend, 0, 0), 0);
}

}  // namespace

// Starts a screen fade of the given type unless one is running: a plain
// fade darkening or lightening the screen, or an effect transition.
uint32_t func_80017C30(module_instance* m, uint32_t type) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  if (s.get(kFadeWord) != 0) return 0;
  uint32_t in_group = type & kTypeGroupMask;
  uint32_t blend = kBlendSubtract;
  if (type < kTypePlainEnd && in_group != kTypeEffectMarker) {
    bool lighten = in_group >= kTypeFirstLighten;
    s.set(kFadeMode, lighten ? kFadeLighten : kFadeDarken);
    blend = lighten ? kBlendAdd : kBlendSubtract;
    s.set(kFadeWord, load_u16(m, kFadeDirections + 2 * (type >> 3)));
    s.set(kFadeSpeed, load_u16(m, kFadeSpeeds + 2 * (type & 3)));
  } else {
    s.set(kFadeMode, kFadeEffect);
    s.set(kFadeWord, kFadeEffectWord);
    s.set(kFadeKind, 0);
    s.set(kFadeStep, 0);
    s.set(kFadePhase, 0);
    clear_bytes(m, kFadeState + kFadeCounter.offset, kFadeCounterBytes);
    if (type >= kTypePlainEnd && type < kTypePhaseEnd) s.set(kFadePhase, type - kTypePlainEnd);
    if (type >= kTypePhaseEnd && type < kTypeKindEnd) s.set(kFadeKind, type - kTypeKindBase);
  }
  fade_packets(m, 0, blend);
  fade_packets(m, 1, kBlendSubtract - (s.get(kFadeMode) & 1));
  Task_start(m, kFadeTaskSlot, kFadeTaskEntry);
  return 0;
}

// The fade task: runs the routine of the current fade mode.
uint32_t Fade_task(module_instance* m) {
  fn_frame f(m);
  call_address(m, load_u32(m, kFadeRoutines + 4 * fade_state(m).get(kFadeMode)));
  return 0;
}

// A plain fade, one step a frame: the level runs from 255 down to 0 (the
// picture comes back) or from 0 up to 255 (it goes), holds for the frame
// interval plus one frame, and the task ends. Only a fade of direction 1
// takes the rectangle away at its end.
uint32_t Fade_plain_run(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  bool rising = s.get(kFadeWord) <= 0;
  s.set(kFadeRunState, rising ? kFadeRising : kFadeFalling);
  s.set(kFadeLevel, rising ? 0 : kFadeLevelFull);
  s.set(kFadeCounter, 0);
  s.set(kFadeTileOn, 1);
  for (;;) {
    switch (s.get(kFadeRunState)) {
      case kFadeFalling: {
        int32_t level = sext16(s.get(kFadeLevel) - s.get(kFadeSpeed));
        s.set(kFadeLevel, level);
        if (level <= 0) {
          s.set(kFadeLevel, 0);
          s.set(kFadeRunState, kFadeHolding);
          s.set(kFadeSpeed, load_u8(m, kFramePacing));
        }
        break;
      }
      case kFadeRising: {
        // QUIRK: the end test is 256, so a level landing exactly on 255
        // takes one more step before the hold.
        int32_t level = sext16(s.get(kFadeLevel) + s.get(kFadeSpeed));
        s.set(kFadeLevel, level);
        if (level >= kFadeLevelFull + 1) {
          s.set(kFadeLevel, kFadeLevelFull);
          s.set(kFadeRunState, kFadeHolding);
          s.set(kFadeSpeed, load_u8(m, kFramePacing));
        }
        break;
      }
      case kFadeHolding:
        if (s.get(kFadeSpeed) == 0) {
          if (s.get(kFadeWord) == 1) s.set(kFadeTileOn, 0);
          s.set(kFadeWord, 0);
          Task_exit_inline(m);
          return 0;
        }
        s.set(kFadeSpeed, s.get(kFadeSpeed) - 1);
        break;
      default:
        break;
    }
    Task_sleep_inline(m, 1);
  }
}

// Adds the fade rectangle, coloured by the level, and its draw mode to
// the current frame while the tile is on; the draw mode goes in last so
// that it is drawn first.
uint32_t Fade_draw(module_instance* m) {
  fn_frame f(m);
  guest_rec s = fade_state(m);
  if (s.get(kFadeTileOn) == 0) return 0;
  uint32_t b = load_u8(m, kCurBufferNumber);
  guest_rec r{m, kFadeRects + kFadeRectBytes * b};
  uint32_t level = s.get(kFadeLevel) & 0xFF;
  r.set(kFadeRectRed, level);
  r.set(kFadeRectGreen, level);
  r.set(kFadeRectBlue, level);
  uint32_t entry = ot_entry(m, kFadeOtEntry);
  ot_link(m, entry, r.addr);
  ot_link(m, entry, kFadeDrawModes + kFadeDrawModeBytes * b);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fades,
    PORT_FN(0x80017B24, Fade_draw),
    PORT_FN(0x80017C30, func_80017C30),
    PORT_FN(0x80017E94, Fade_task),
    PORT_FN(0x80017ED0, Fade_plain_run))
