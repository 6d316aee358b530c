// q5_st05's copy of the floating pickup.
#include "src/stage_common/pickup.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The pickup's state table and its collision record.
constexpr pickup_tables kPickup{0x80132184, 0x801321A8};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(pickup_copies,
    PORT_LIB_FN(0x801228EC, Pickup_main, kPickup),
    PORT_LIB_FN(0x80122A9C, Pickup_init, kPickup),
    PORT_FN(0x80122C54, Pickup_float),
    PORT_FN(0x80122E74, Pickup_show),
    PORT_FN(0x80122E88, Pickup_bounce),
    PORT_FN(0x80122FE4, Pickup_hop),
    PORT_FN(0x80123094, Pickup_take))
