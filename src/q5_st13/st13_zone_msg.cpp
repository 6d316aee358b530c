#include "src/q5_st13/prelude.h"
#include "src/q5_st13/st13_zone_msg.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st13 {
namespace {

using port::load_s16;
using port::load_u16;
using port::load_u8;

// Zone_rec: 10 bytes; a kind of 0xFF ends the list.
constexpr uint32_t kZoneBytes = 10;
constexpr field<int16_t> kZoneX{0};
constexpr field<int16_t> kZoneZ{2};
constexpr field<uint16_t> kZoneWidth{4};
constexpr field<uint16_t> kZoneDepth{6};
constexpr field<uint8_t> kZoneKind{9};
constexpr uint8_t kEndOfZones = 0xFF;

// The work: state (0 watch, 1 run), behaviour (0 new, 1 scanning; the
// zone's kind while running), the handlers' sub-state, the zone's index.
constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<int8_t> kZoneIndex{12};
constexpr uint8_t kScanning = 1;

constexpr uint32_t kFlagGate = 76, kFlagFightGate = 83;
constexpr uint32_t kFlagHintShown = 1604, kFlagLandingShown = 1605;
constexpr uint32_t kFlagHoldShown = 1607, kFlagFightShown = 1610;
constexpr uint32_t kHintWindow = 4, kHintMessage = 7, kLandingMessage = 9;
constexpr uint32_t kHoldWindow = 0, kHoldMessage = 11, kFightMessage = 16;
// A landing counts no higher than 34 units above height 0.
constexpr int32_t kLandingTop = -34;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

uint32_t zone_list(module_instance* m, const zone_msg_tables& c) {
  return load_u32(m, c.rooms + 4 * uint32_t(load_s8(m, kapu::kRoomByte)));
}

// Back to watching: the zones are found and scanned again.
uint32_t watch_again(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kState, 0);
  w.set(kBehaviour, 0);
  return 0;
}

bool window_open(module_instance* m, uint32_t window) {
  return (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> window)) != 0;
}

uint32_t large_foes(module_instance* m) { return load_u32(m, kapu::kPoolWork1444.alloc_mask); }

}  // namespace

// Watches the room's zones: the first that holds the player is entered
// (its index kept, its kind as the behaviour, state 1). A room without
// zones releases the work.
uint32_t Zone_msg_watch(module_instance* m, const zone_msg_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t list = zone_list(m, c);
  const uint8_t behaviour = w.get(kBehaviour);
  if (behaviour == 0) {
    if (list == 0) return func_80031A4C(m, work);
    w.set(kBehaviour, kScanning);
  } else if (behaviour != kScanning) {
    return 0;
  }
  if (guest_rec{m, list}.get(kZoneKind) == kEndOfZones) return 0;
  const int16_t x = load_s16(m, kapu::kPl0Pos), z = load_s16(m, kapu::kPl0PosZ);
  for (uint32_t i = 0;; ++i) {
    guest_rec zone{m, list + kZoneBytes * i};
    // QUIRK: the signed difference compared unsigned: below the zone's
    // smallest x or z is far outside.
    const uint16_t dx = uint16_t(x - zone.get(kZoneX)), dz = uint16_t(z - zone.get(kZoneZ));
    if (dx < zone.get(kZoneWidth) && dz < zone.get(kZoneDepth)) {
      w.set(kZoneIndex, int8_t(i));
      w.set(kState, uint8_t(w.get(kState) + 1));
      w.set(kBehaviour, zone.get(kZoneKind));
      return 0;
    }
    if (guest_rec{m, list + kZoneBytes * (i + 1)}.get(kZoneKind) == kEndOfZones) return 0;
  }
}

// Runs the entered zone kind's handler with the work and its zone.
uint32_t Zone_msg_run(module_instance* m, const zone_msg_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t zone = zone_list(m, c) + kZoneBytes * uint32_t(int32_t(w.get(kZoneIndex)));
  return call_address(m, load_u32(m, c.handlers + 4 * w.get(kBehaviour)), work, zone, 0);
}

// The one-shot hint (message 7) unless gated or shown; back to state 0
// with the behaviour kept.
uint32_t Zone_msg_once(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!flag(m, kFlagGate) && !flag(m, kFlagHintShown)) {
    Sce_flag_on(m, kFlagHintShown);
    MojiTaskExec2(m, kHintWindow, kHintMessage);
  }
  guest_rec{m, work}.set(kState, 0);
  return 0;
}

// Message 9 once the player, airborne in the zone, lands low enough.
uint32_t Zone_msg_landing(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec p{m, kapu::kPl00Work};
  switch (w.get(kSubState)) {
    case 0:
      if (flag(m, kFlagGate) || flag(m, kFlagLandingShown) || p.get(kapu::kPl00Airborne) == 0)
        return watch_again(m, work);
      w.set(kSubState, 1);
      return 0;
    case 1:
      if (p.get(kapu::kPl00Airborne) != 0) return 0;
      if (load_s16(m, kapu::kPl0PosY) >= kLandingTop) {
        Sce_flag_on(m, kFlagLandingShown);
        MojiTaskExec2(m, kHintWindow, kLandingMessage);
      }
      w.set(kSubState, 0);
      return watch_again(m, work);
    default:
      return 0;
  }
}

// After any event, holds the player for message 11 and releases it when
// the window closes.
uint32_t Zone_msg_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      if (flag(m, kFlagGate) || flag(m, kFlagHoldShown)) return watch_again(m, work);
      w.set(kSubState, 1);
      [[fallthrough]];
    case 1:
      if (load_u8(m, kapu::kEventActive) != 0) return 0;
      w.set(kSubState, 2);
      [[fallthrough]];
    case 2:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      Sce_flag_on(m, kFlagHoldShown);
      MojiTaskExec2(m, kHoldWindow, kHoldMessage);
      w.set(kSubState, 3);
      return 0;
    case 3:
      if (window_open(m, kHoldWindow)) return 0;
      func_80042314(m, kapu::kPl00Work);
      w.set(kSubState, 0);
      return watch_again(m, work);
    default:
      return 0;
  }
}

// Message 16 once the 1444-byte works, seen alive, are all gone.
uint32_t Zone_msg_large_foes_gone(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      if (flag(m, kFlagFightGate) || flag(m, kFlagFightShown)) return watch_again(m, work);
      w.set(kSubState, large_foes(m) != 0 ? 2 : 1);
      return 0;
    case 1:
      if (large_foes(m) != 0) w.set(kSubState, 2);
      return 0;
    case 2:
      if (large_foes(m) != 0) return 0;
      Sce_flag_on(m, kFlagFightShown);
      MojiTaskExec2(m, kHoldWindow, kFightMessage);
      w.set(kSubState, 0);
      return watch_again(m, work);
    default:
      return 0;
  }
}

namespace {

// The zone lists by room and the handlers by zone kind.
constexpr zone_msg_tables kZones{0x801177FC, 0x80117828};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(st13_zone_msg,
    PORT_LIB_FN(0x801078D4, Zone_msg_watch, kZones),
    PORT_FN(0x801079DC, Zone_msg_once),
    PORT_FN(0x80107A38, Zone_msg_landing),
    PORT_FN(0x80107B1C, Zone_msg_hold),
    PORT_FN(0x80107C48, Zone_msg_large_foes_gone),
    PORT_LIB_FN(0x80107D40, Zone_msg_run, kZones))
