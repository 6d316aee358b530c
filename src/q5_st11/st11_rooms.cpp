#include "src/q5_st11/prelude.h"
#include "src/q5_st11/st11_rooms.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st11 {
namespace {

constexpr uint32_t kFlagEventRoutines = 511;
constexpr uint32_t kFlagFirstActorOpen = 539, kFlagFirstActorDone = 555, kFlagSecondActorDone = 572;

// The swap group and the member slots it replaces.
constexpr uint32_t kSwapGroup = 0x80109B94;
constexpr uint32_t kLeavingSlots[] = {0, 1};
// The two story actors' spawn records.
constexpr uint32_t kFirstActorRecord = 0x8010E1B8;
constexpr uint32_t kSecondActorRecord = 0x8010E1CC;

}  // namespace

// Swaps the room's group, spawning it and stepping on as a map-part trigger.
uint32_t St11_group_swap_trigger(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kSwapGroup);
  for (uint32_t slot : kLeavingSlots) func_8001E20C(m, slot);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// The room's cast set-up: here only flag 511 is set.
uint32_t St11_room_cast_setup(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (guest_rec{m, kapu::kRoomHookWork}.get(kapu::kRoomHookStep) == 0) {
    if (Sce_flag_test(m, kFlagFirstActorOpen) && !Sce_flag_test(m, kFlagFirstActorDone))
      func_8001EB98(m, kFirstActorRecord);
    if (!Sce_flag_test(m, kFlagSecondActorDone)) func_8001EB98(m, kSecondActorRecord);
  }
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(st11_rooms,
    PORT_FN(0x801003C4, St11_group_swap_trigger),
    PORT_FN(0x80100578, St11_room_cast_setup))
