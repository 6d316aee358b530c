// q5_st05's hopping enemy: its class routine, set-up and frame, and its
// behaviours (the field grunt's wait, the hops, the dying throw, the flight
// and the high leap).
#include "src/stage_common/field/foe_grunt.h"
#include "src/q5_st05/st05_leaper.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Foe_grunt_wait;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_leaper_copies,
    PORT_FN(0x8010C1A8, St05_leaper_dispatch),
    PORT_FN(0x8010C1F4, St05_leaper_init),
    PORT_FN(0x8010C37C, St05_leaper_main),
    PORT_FN(0x8010C664, Foe_grunt_wait),
    PORT_FN(0x8010C6D0, St05_leaper_hop_forward),
    PORT_FN(0x8010C8A0, St05_leaper_hop_back),
    PORT_FN(0x8010CA98, St05_leaper_death),
    PORT_FN(0x8010CE38, St05_leaper_flee),
    PORT_FN(0x8010CFC4, St05_leaper_high_leap))
