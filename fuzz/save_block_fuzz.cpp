// The save-data loader over hostile card blocks: the input is the block a
// card read put into the save buffer, and its saved state is taken back as
// a continue does (a block sealed by hand passes the load's seal check, so
// the taker sees any bytes). The game status record, the stage change
// request and the buffer are reset before each input.
#include <cstddef>
#include <cstdint>

#include "fuzz/game_fuzz.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"

void port_game_file__kapu_vex__continue_state(port::fn_registry& r);

namespace {

constexpr uint32_t kGameStatusBytes = 0x100;
constexpr uint32_t kStageChangeBytes = 0x40;

void register_files(port::fn_registry& r) { port_game_file__kapu_vex__continue_state(r); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_fuzz::instance g(register_files);
  if (size > kapu::kSaveBlockBytes) return 0;
  g.clear(kapu::kSaveBuffer, kapu::kSaveBlockBytes);
  g.put(kapu::kSaveBuffer, data, size);
  g.clear(kapu::kGameStatus, kGameStatusBytes);
  g.clear(kapu::kStageChangeReq, kStageChangeBytes);
  g.run([](module_instance* m) { kapu::Save_point_restore(m); });
  return 0;
}
