#include "src/stage_common/serpent_base_end.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/serpent_fields.h"

namespace stage_common {
namespace {

constexpr field<uint8_t> kBaseDeadMark{251};
constexpr field<int16_t> kBaseRise = kapu::kObjVelY;  // vertical speed of the hop
constexpr uint32_t kDeadMark = 255;
constexpr uint32_t kBodyPoint = kapu::kObjPartPos;        // part 0
constexpr uint32_t kSecondPoint = kapu::kObjPartPos + 8;  // part 1
constexpr uint32_t kBlastLarge = 0x41;
constexpr uint32_t kBlastSmall = 0x40;

// The hop: 30 up, slowed by 3 a frame.
constexpr int32_t kHopGravity = 3;
constexpr int32_t kHopRise = -30;
constexpr int32_t kHopFrames = 9;
constexpr int32_t kSpeedScale = 16;
// The serpent's mode once its base has died.
constexpr uint32_t kSerpentModeAlone = 4;

void hop(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t v = w.get(kBaseRise);
  func_8002FEA4(m, work, 0, uint32_t(v * kSpeedScale), 0);
  w.set(kBaseRise, uint32_t(v + w.get(kapu::kObjAccelY)));
  func_8004B414(m, work);
}

void release_glows(module_instance* m, guest_rec w, field<uint32_t> a, field<uint32_t> b) {
  func_80031988(m, w.get(a));
  func_80031988(m, w.get(b));
}

}  // namespace

// Behaviour 1: a large blast at the body and a ten-frame hop without the
// bite or drawing; then a small blast at the second part, the burst, no
// more glow restarts and the serpent sent on alone (mode 4) unless the
// base has none. In its last step a bare base releases itself, a base
// without its serpent also its two orbiting glows; otherwise it waits.
uint32_t Serpent_base_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kapu::kObjAccelY, uint32_t(kHopGravity));
      w.set(kObjSubState, 1);
      w.set(kBaseRise, uint32_t(kHopRise));
      ruin_blast_at(m, kBlastLarge, work + kBodyPoint);
      w.set(kBasePower, 0);
      w.set(kBaseDeadMark, kDeadMark);
      w.set(kBaseTimer, uint32_t(kHopFrames));
      w.set(kBaseFlags, (w.get(kBaseFlags) & ~kBaseVolumeArmed) | kBaseNoDraw);
      hop(m, work);
      return 0;
    case 1: {
      const int32_t t = int16_t(w.get(kBaseTimer) - 1);
      w.set(kBaseTimer, uint32_t(t));
      if (t >= 0) {
        hop(m, work);
        return 0;
      }
      w.set(kObjSubState, 2);
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      w.set(kBaseLink, w.get(kBaseLink) | kBaseBroken);
      ruin_blast_at(m, kBlastSmall, work + kSecondPoint);
      func_80047148(m, work, work + kBodyPoint);
      if ((w.get(kBaseLink) & (kBaseSerpentGone | kBaseAlone)) == 0)
        guest_rec{m, w.get(kBaseSerpent)}.set(kObjState, kSerpentModeAlone);
      break;
    }
    case 2:
      break;
    default:
      return 0;
  }
  const uint32_t link = w.get(kBaseLink);
  if ((link & kBaseAlone) != 0) {
    func_80031824(m, work);
  } else if ((link & kBaseSerpentGone) != 0) {
    func_80031824(m, work);
    release_glows(m, w, kBaseOrbitA, kBaseOrbitB);
  }
  return 0;
}

// Mode 2: the base, then (unless bare) its orbiting glows, then (unless its
// serpent is gone) the serpent and its head glows.
uint32_t Serpent_base_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_80031824(m, work);
  const uint32_t link = w.get(kBaseLink);
  if ((link & kBaseAlone) != 0) return 0;
  release_glows(m, w, kBaseOrbitA, kBaseOrbitB);
  if ((link & kBaseSerpentGone) != 0) return 0;
  func_80031824(m, w.get(kBaseSerpent));
  release_glows(m, w, kBaseEyeA, kBaseEyeB);
  return 0;
}

}  // namespace stage_common
