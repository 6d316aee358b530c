#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_room_handlers.h"

#include <span>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"

namespace q5_st19 {
namespace {

// The stage's spawn lists ({u32 count, u32 records}) these handlers use.
constexpr uint32_t kListMachineRoom = 0x80117198;
constexpr uint32_t kListBeforeWreck = 0x801171B8;
constexpr uint32_t kListAfterWreck = 0x801171C0;

// Spawn slots ended after the lists.
constexpr uint32_t kSlotsAfterList[] = {10, 11};
constexpr uint32_t kSlotsWrecked[] = {0, 1, 6, 7, 8, 9};
constexpr uint32_t kSlotsStanding[] = {10, 11, 6};

constexpr uint32_t kFlagFirstVisit = 52;     // event 65 started
constexpr uint32_t kFlagMachineWrecked = 82;
constexpr uint32_t kEventFirstVisit = 65;
constexpr uint32_t kEventFinale = 66;

// The finale's flag pair 0 (flags 2016 and 1984), the music fade's speed
// and the screen fade's type.
constexpr uint32_t kFinalePair = 0;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kScreenFadeOut = 13;
enum finale_step : uint32_t { kFinaleStart = 0, kWaitWreck, kStartFades, kWaitFades, kFinaleEnd };

// Ends the spawn slots in order and marks the room done.
void end_slots(module_instance* m, guest_rec& w, std::span<const uint32_t> slots) {
  for (uint32_t slot : slots) func_8001E20C(m, slot);
  w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
}

}  // namespace

// Spawns the room's list, then ends slots 10 and 11.
uint32_t St19_room_spawn_end2(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kListMachineRoom);
  end_slots(m, w, kSlotsAfterList);
  return 0;
}

// QUIRK: the waits for flag 82 and for the fades have no time-out.
uint32_t St19_room_finale(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kFinaleStart:
      if (Sce_flag_test(m, kFlagMachineWrecked)) {
        w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
        return 0;
      }
      if (Sce_flag_test(m, kFlagFirstVisit) == 0) return 0;
      func_8001E068(m);
      func_8001E460(m, kFinalePair, 1, 0);
      break;
    case kWaitWreck:
      if (Sce_flag_test(m, kFlagMachineWrecked) == 0) return 0;
      store_u8(m, kapu::kPl0ActionFlags,
               port::load_u8(m, kapu::kPl0ActionFlags) | kapu::kActInputCut);
      break;
    case kStartFades:
      func_8001D854(m, kMusicFadeSpeed);
      func_80017C30(m, kScreenFadeOut);
      MojiTaskKill(m);
      break;
    case kWaitFades:
      if (port::load_u16(m, kapu::kFadeRunning) != 0 || port::load_u8(m, kapu::kSoundFadeRequest) != 0)
        return 0;
      func_8001DDE4(m, kEventFinale);
      func_8001E460(m, kFinalePair, 0, 0);
      break;
    case kFinaleEnd:
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      return 0;
    default:
      return 0;
  }
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// Starts event 65 once, with flag 52.
uint32_t St19_room_event65(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0 || Sce_flag_test(m, kFlagFirstVisit)) return 0;
  Sce_flag_on(m, kFlagFirstVisit);
  func_8001DDE4(m, kEventFirstVisit);
  w.set(kapu::kRoomHookStep, 1);
  return 0;
}

// Spawns the room's list by flag 82.
uint32_t St19_room_spawn_by_flag(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  const bool wrecked = Sce_flag_test(m, kFlagMachineWrecked) != 0;
  func_8001DF10(m, wrecked ? kListAfterWreck : kListBeforeWreck);
  end_slots(m, w, {});
  return 0;
}

// Spawns the room's list, then ends its slots by flag 82.
uint32_t St19_room_spawn_end_by_flag(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kListMachineRoom);
  // The flag is read after the list has spawned.
  const bool wrecked = Sce_flag_test(m, kFlagMachineWrecked) != 0;
  end_slots(m, w, wrecked ? std::span<const uint32_t>(kSlotsWrecked) : kSlotsStanding);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_room_handlers,
    PORT_FN(0x80100AD0, St19_room_spawn_end2),
    PORT_FN(0x80100B2C, St19_room_finale),
    PORT_FN(0x80100C6C, St19_room_event65),
    PORT_FN(0x80100CD0, St19_room_spawn_by_flag),
    PORT_FN(0x80100D34, St19_room_spawn_end_by_flag))
