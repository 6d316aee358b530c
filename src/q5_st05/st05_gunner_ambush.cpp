// The ambushing gunner: it waits for its carrier's wake bit, aims heading
// and both joints at the player, answers the carrier's signals with two
// gestures and leaves the ambush for a volley on the carrier's leave bit.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kFastAim = 128;
constexpr uint32_t kWakeBit = 0x08, kSignalBit = 0x10, kLeaveBit = 0x20;
constexpr int32_t kWakeCooldown = 7;
constexpr uint32_t kSoundWake1 = 225, kSoundWake2 = 226;
constexpr uint32_t kSoundGesture1 = 223, kSoundGesture2 = 224;
constexpr int32_t kGestureFrames = 8;
constexpr uint32_t kToVolley = 0x00000301;  // state 1, behaviour 3, steps 0
constexpr uint32_t kPart3 = kapu::kObjPartPos + 8 * 3;
constexpr uint32_t kPart5 = kapu::kObjPartPos + 8 * 5;

uint32_t turn_to(module_instance* m, uint32_t work, uint32_t from, field<int16_t> angle,
                 uint32_t (*aim)(module_instance*, uint32_t, uint32_t, uint32_t, uint32_t)) {
  guest_rec w{m, work};
  const uint32_t d = aim(m, work + from, kPlayerHitPoint, uint32_t(w.get(angle)), kFastAim);
  w.set(angle, (uint32_t(w.get(angle)) + d) & kAngleMask);
  return d & 0xFFFF;
}

void aim(module_instance* m, uint32_t work) {
  const uint32_t v = turn_to(m, work, kapu::kObjPos, kapu::kObjHeading, func_80031BEC);
  const uint32_t e = turn_to(m, work, kPart3, kGunPitch3, func_80031CA4);
  const uint32_t k = turn_to(m, work, kPart5, kGunPitch5, func_80031CA4);
  if (v == 0 && e == 0 && k == 0) {
    guest_rec w{m, work};
    w.set(kGunSubStateStep, 0);
    w.set(kGunBehaviour, kGunSignal);
  }
}

uint32_t carrier_signals(module_instance* m, uint32_t work) {
  return guest_rec{m, guest_rec{m, work}.get(kGunCarrier)}.get(kCarSignals);
}

void carrier_signal_clear(module_instance* m, uint32_t work, uint32_t bit) {
  guest_rec p{m, guest_rec{m, work}.get(kGunCarrier)};
  p.set(kCarSignals, p.get(kCarSignals) & ~bit);
}

}  // namespace

// Behaviour 4: waits for the carrier's wake bit, then (two frames of
// start, with the wake sounds) aims fast at the player; aimed, it answers
// signals (behaviour 5).
uint32_t St05_gunner_wake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kGunTarget, kapu::kPl00Work);
  const uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0 && !(carrier_signals(m, work) & kWakeBit)) return 0;
  if (sub_state <= 1) {
    w.set(kGunShotCooldown, uint32_t(kWakeCooldown));
    w.set(kGunSubState, sub_state + 1);
    w.set(kGunVolumeOwner, 0);
    gunner_flags_set(m, work, kGunJointsOn, true);
    Sound_call2(m, kSoundWake1, work + kapu::kObjPos);
    Sound_call2(m, kSoundWake2, work + kapu::kObjPos);
    aim(m, work);
  } else if (sub_state == 2) {
    aim(m, work);
  }
  return 0;
}

// Behaviour 5: each pair of carrier signals plays the two gestures with
// their sounds; the carrier's leave bit sends the gunner to a volley.
uint32_t St05_gunner_signal(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0) {
    const uint32_t s = carrier_signals(m, work);
    if (s & kLeaveBit) {
      w.set(kGunStateWord, kToVolley);
      return 0;
    }
    if (!(s & kSignalBit)) return 0;
  }
  if (sub_state <= 1) {
    w.set(kapu::kObjAnimNumber, 1);
    w.set(kGunVolumeOwner, 0);
    w.set(kGunTimer, uint32_t(kGestureFrames));
    w.set(kGunSubState, sub_state + 1);
    carrier_signal_clear(m, work, kSignalBit);
    Sound_call2(m, kSoundGesture1, work + kapu::kObjPos);
    sub_state = 2;
  }
  if (sub_state == 2) {
    if (!(carrier_signals(m, work) & kSignalBit)) return 0;
    carrier_signal_clear(m, work, kSignalBit);
    sub_state = 3;
  }
  if (sub_state == 3) {
    w.set(kapu::kObjAnimNumber, 2);
    w.set(kGunSubState, 4);
    w.set(kGunVolumeOwner, 0);
    w.set(kGunTimer, uint32_t(kGestureFrames));
    Sound_call2(m, kSoundGesture2, work + kapu::kObjPos);
    sub_state = 4;
  }
  if (sub_state == 4 && gunner_tick(m, work)) {
    w.set(kGunSubState, 0);
    w.set(kapu::kObjAnimNumber, 0);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunner_ambush,
    PORT_FN(0x801134E0, St05_gunner_wake),
    PORT_FN(0x8011366C, St05_gunner_signal))
