#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_rooms.h"

#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st17 {
namespace {

// The chain's steps: the event each starts and the flag it waits for (0:
// none).
struct chain_step {
  uint32_t flag;
  uint32_t event;
};
constexpr chain_step kChain[] = {{0, 52}, {1541, 53}, {1542, 54}, {1543, 55}};

}  // namespace

namespace st17 {

// The room set-up: background models and map grid, the weapon byte set so
// that the room loader restores the equipped special weapon, then exits,
// placed objects, light and fog, and no minimap number.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_setup(m, kRooms, room_weapons::allowed);
  return 0;
}

}  // namespace st17

// Chains the room's events.
uint32_t St17_room_event_chain(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  const uint32_t step = w.get(kapu::kRoomHookStep);
  if (step >= std::size(kChain)) return 0;
  const chain_step& s = kChain[step];
  if (s.flag != 0 && !Sce_flag_test(m, s.flag)) return 0;
  func_8001DDE4(m, s.event);
  w.set(kapu::kRoomHookStep, step + 1);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_rooms,
    PORT_FN(0x8010059C, st17::Stage_room_init),
    PORT_FN(0x80100778, St17_room_event_chain))
