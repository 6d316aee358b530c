// The sentinel's defeat: the fog turns pale and the music fades while it
// hovers for 64 frames; then its orbs are let go, it and its part works
// are released and scenario flag 88 records the victory.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_fog_fader.h"
#include "src/q5_st1a/st1a_sentinel.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {

constexpr field<uint8_t> kClassCalmPower{10};
constexpr int16_t kHoverHeight = -96;
constexpr uint32_t kPhaseMask = 63;
constexpr int32_t kLastFrame = 63;

constexpr uint32_t kFaderSubtype = 253, kFaderFrames = 60;
constexpr fog_values kFogPale = {200, 200, 200, 1792};
constexpr fog_values kFogRoom = {0, 16, 16, 1280};
constexpr uint32_t kMusicFadeSpeed = 16;

constexpr uint32_t kOrbClass = 48;
constexpr field<uint8_t> kOrbRelease{14};
constexpr uint32_t kFlagSentinelBeaten = 88;
constexpr uint32_t kPartWorks = 4;

// Lets an orb go: only while the word still names a live orb work.
void release_orb(module_instance* m, uint32_t orb) {
  if (orb == 0) return;
  guest_rec o{m, orb};
  if (o.get(kapu::kObjFlags) == 0 || o.get(kapu::kObjClass) != kOrbClass) return;
  o.set(kOrbRelease, 1);
}

}  // namespace

// The sentinel's defeat: it falls to the ground.
uint32_t St1a_sentinel_defeat(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjSubState, 1);
    w.set(kSnHoverHeight, kHoverHeight);
    w.set(kapu::kObjAnimNumber, 0);
    w.set(kSnCounter, 0);
    w.set(kSnFlags, uint16_t(w.get(kSnFlags) | kSnAnimated));
    w.set(kSnPower, guest_rec{m, sentinel_class_record(m, work)}.get(kClassCalmPower));
    w.set(kSnAttackIndex, 0);
    w.set(kSnCollisionIndex, 0);
    st1a_fog_fader(m, kFaderSubtype, kFaderFrames, kFogPale, &kFogRoom);
    func_8001D854(m, kMusicFadeSpeed);
  } else if (sub_state != 1) {
    return 0;
  }
  const int32_t fix =
      int32_t(func_80048E6C(m, work)) + w.get(kSnHoverHeight) - w.get(kapu::kObjPosY);
  w.set(kSnHoverFix, int16_t(fix));
  const int32_t counter = w.get(kSnCounter);
  const int32_t wave_high =
      int8_t(port::load_u16(m, kapu::kSinTable + 2 * uint32_t(counter)) >> 8);
  func_8002FEA4(m, work, 0, uint32_t(wave_high + int16_t(fix)), 0);
  if (counter == kLastFrame) {
    const uint32_t flags = w.get(kSnFlags);
    // The flags outlive the last volley's orbs: an orb word may name a work
    // that has ended, and only a live orb is let go.
    if (flags & kSnOrbAMade) release_orb(m, w.get(kSnOrbA));
    if (flags & kSnOrbBMade) release_orb(m, w.get(kSnOrbB));
    w.set(kSnFlags, uint16_t(flags & ~(kSnOrbAMade | kSnOrbBMade)));
    func_8003187C(m, work);
    for (uint32_t i = 0; i < kPartWorks; ++i) {
      const uint32_t part = load_u32(m, work + kSnPartWorks + 4 * i);
      if (part != 0) func_800318D8(m, part);
    }
    Sce_flag_on(m, kFlagSentinelBeaten);
  }
  w.set(kSnCounter, int16_t((counter + 1) & kPhaseMask));
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel_defeat,
    PORT_FN(0x8011BA74, St1a_sentinel_defeat))
