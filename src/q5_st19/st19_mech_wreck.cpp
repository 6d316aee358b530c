// The walking machine's collapse: animation 6, the recoil backward while
// it falls, the HUD popup gone, then the burning wreck until the player can
// be held for the scene that follows (scenario flag 82).
#include "src/q5_st19/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_mech.h"

namespace q5_st19 {

using namespace st19_mech;

namespace {

using port::load_s16;

constexpr uint32_t kCollapseAnim = 6;
constexpr uint32_t kCollapseSound = 436;
constexpr uint32_t kFrameFootfall = 0x01, kFrameShove = 0x02;
constexpr int16_t kRecoilSpeed = 76, kShoveSpeed = 108;
constexpr int16_t kWreckFrames = 120;
constexpr uint32_t kWreckSound = 437, kHandOverSound = 164;
constexpr uint32_t kFlagMachineWrecked = 82;
constexpr uint32_t kExplosionPoints = 0x80117B84;  // 10-byte records
constexpr uint32_t kExplosionPointBytes = 10;

void next_step(guest_rec& w) { w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1); }

}  // namespace

// The machine's death starts, with its sound.
uint32_t St19_mech_death_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAnim, kCollapseAnim);
  func_80032304(m, work, kCollapseAnim, 0);
  next_step(w);
  Sound_call2(m, kCollapseSound, w.at(kapu::kObjPos));
  return 0;
}

// The machine waits to recoil.
uint32_t St19_mech_recoil_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFrameFlags) & kFrameFootfall) {
    w.set(kSpeed, uint32_t(kRecoilSpeed));
    next_step(w);
  }
  return 0;
}

// The machine recoils, sliding back.
uint32_t St19_mech_recoil(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLastFrame) == kHoldsLast) {
    next_step(w);
    func_8005D6E8(m, work);
    w.set(kWreckTimer, uint32_t(kWreckFrames));
    return 0;
  }
  if (w.get(kFrameFlags) & kFrameShove) w.set(kSpeed, uint32_t(kShoveSpeed));
  func_8002FFC4(m, w.at(kapu::kObjPos), w.at(kapu::kObjPos16),
                (uint32_t(w.get(kapu::kObjHeading)) & 0xFFF) ^ 0x800, uint32_t(w.get(kSpeed)), 0, 0);
  return 0;
}

// QUIRK: the wait for a holdable player has no limit; every 120 frames of
// explosions end in another try.
uint32_t St19_mech_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLastFrame) != kHoldsLast) return 0;
  if (w.get(kWreckSounded) == 0) {
    Sound_call2(m, kWreckSound, w.at(kapu::kObjPos));
    w.set(kWreckSounded, 1);
  }
  const int32_t e = w.get(kWreckTimer);
  if (e != 0) {
    if ((e & 3) == 0) {
      const uint32_t r = uint32_t(w.get(kRandom));
      const uint32_t rec = kExplosionPoints + kExplosionPointBytes * (r & 7);
      const uint32_t p = part(work, port::load_u8(m, rec));
      for (uint32_t i = 0; i < 4; ++i) port::store_u16(m, w.at(kScratchPoint) + 2 * i, port::load_u16(m, rec + 2 + 2 * i));
      explosion(m, r & 3, w.get(kScratchX) + load_s16(m, p), w.get(kScratchY) + load_s16(m, p + 2),
                w.get(kScratchZ) + load_s16(m, p + 4));
    }
    w.set(kWreckTimer, uint32_t(e - 1));
    return 0;
  }
  if (func_80042208(m) != 0) {
    Sce_flag_on(m, kFlagMachineWrecked);
    Sound_call2(m, kHandOverSound, w.at(kapu::kObjPos));
    next_step(w);
  } else {
    w.set(kWreckTimer, uint32_t(kWreckFrames));
  }
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_mech_wreck,
    PORT_FN(0x801070FC, St19_mech_death_start),
    PORT_FN(0x8010714C, St19_mech_recoil_wait),
    PORT_FN(0x80107178, St19_mech_recoil),
    PORT_FN(0x8010720C, St19_mech_wreck))
