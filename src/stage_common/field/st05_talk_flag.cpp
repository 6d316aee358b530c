/*
 * Sets one scenario flag per call, gated on the current room.
 */
#include "src/stage_common/field/st05_talk_flag.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kHomeRoom = 0x0105;  // stage 05, room 01
constexpr uint32_t kFirstFlag = 1665;
// An offset past 3 runs into the next station: station 2, offset 4 gives 1677, station 3's first
// flag.
constexpr uint32_t kFlagsPerStation = 4;

}  // namespace

uint32_t St05_talk_flag_on(module_instance* m, uint32_t station, uint32_t offset) {
  fn_frame f(m);
  if (port::load_u16(m, kapu::kStageRoomWord) == kHomeRoom)
    Sce_flag_on(m, kFirstFlag + kFlagsPerStation * station + offset);
  // The result is 0 whether or not the flag was set.
  return 0;
}

}  // namespace stage_common
