// The service point of the city stages: a standing 80-byte object the
// player talks to (a reply by its history, and for 10 money a full life
// refill) and strikes (opening it with nine small effects, or a free refill,
// at even odds; breaking it for good). In stage 05 room 01 its history is
// kept in three scenario flags. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The state table, the behaviour table (by +9), the talk data block kept
// in +16 and the opening effects' x offsets (four 4-byte rows by facing).
struct service_tables {
  uint32_t states;
  uint32_t behaviours;
  uint32_t talk_data;
  uint32_t effect_offsets;
};

uint32_t Service_point_main(module_instance* m, const service_tables& c, uint32_t point);
uint32_t Service_point_init(module_instance* m, const service_tables& c, uint32_t point);
uint32_t Service_point_idle(module_instance* m, uint32_t point);
uint32_t Service_point_reply_talk(module_instance* m, uint32_t point);
uint32_t Service_point_paid_refill(module_instance* m, uint32_t point);
uint32_t Service_point_visit(module_instance* m, const service_tables& c, uint32_t point);
uint32_t Service_point_front_test(module_instance* m, uint32_t point, uint32_t work);
uint32_t Service_point_reply_pick(module_instance* m, uint32_t point);
uint32_t Sce_flag_pair_cycle(module_instance* m);

}  // namespace stage_common
