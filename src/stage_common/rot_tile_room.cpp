#include "src/stage_common/rot_tile_room.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The rotating tiles' stage lock.
constexpr uint32_t kFlagLock = 1968;
constexpr uint32_t kLockEvent = 0;

}  // namespace

// Starts event 0 while the tiles' lock is set (every frame the hook runs
// until the event has ended).
uint32_t Rot_tile_room_hook(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagLock)) func_8001DDE4(m, kLockEvent);
  return 0;
}

}  // namespace stage_common
