// Helpers shared by the drawers: the object ordering-table link.
#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {

void object_ot_link(module_instance* m, uint32_t index, uint32_t packet, uint32_t len) {
  if (index >= kObjectOtEntries) {
    port_log_limited(kObjectOtRangeKey, 8,
                           "renderer: packet 0x%08X at object OT index %u (of %u) left unlinked\n",
                           packet, index, kObjectOtEntries);
    return;
  }
  ot_link(m, load_u32(m, kSceneOtCurrent) + 4 * index, packet, len);
}

}  // namespace kapu

PORT_GAME_FILE(model_data)
