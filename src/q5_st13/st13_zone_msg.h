// The ruins' zone-message object: it watches the rectangular zones of the
// current room and, with the player in one, runs the zone kind's handler,
// which shows a stage message once (a hint, on landing, while the player
// is held, after a fight).
#pragma once

#include "src/q5_st13/prelude.h"

namespace q5_st13 {

// The copy's tables: the zone list address by room, the handler by kind.
struct zone_msg_tables {
  uint32_t rooms, handlers;
};

uint32_t Zone_msg_watch(module_instance* m, const zone_msg_tables& c, uint32_t work);
uint32_t Zone_msg_run(module_instance* m, const zone_msg_tables& c, uint32_t work);
uint32_t Zone_msg_once(module_instance* m, uint32_t work);
uint32_t Zone_msg_landing(module_instance* m, uint32_t work);
uint32_t Zone_msg_hold(module_instance* m, uint32_t work);
uint32_t Zone_msg_large_foes_gone(module_instance* m, uint32_t work);

}  // namespace q5_st13
