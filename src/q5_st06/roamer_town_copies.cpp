// q5_st06's copy of the stage library's town roamer.
#include "src/stage_common/town/roamer_town.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The subtype routines, the state routines, the animation table and the
// talk point.
constexpr roamer_town_tables kRoamer{0x80125168, 0x80125170, 0x80125178, {0x8012BA10}};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(roamer_town_copies,
    PORT_LIB_FN(0x8010C4F8, Roamer_town_main, kRoamer),
    PORT_LIB_FN(0x8010C5C4, Roamer_town_init, kRoamer),
    PORT_LIB_FN(0x8010C698, Roamer_town_roam, kRoamer),
    PORT_LIB_FN(0x8010CAD8, Roamer_town_talker, kRoamer),
    PORT_FN(0x8010CCC8, Roamer_town_watch_player),
    PORT_FN(0x8010CD90, Roamer_town_flight_part),
    PORT_FN(0x8010CDB0, Roamer_town_ground_parts),
    PORT_FN(0x8010CF08, Roamer_town_rand_turn),
    PORT_LIB_FN(0x8010D050, Roamer_town_main2, kRoamer),
    PORT_LIB_FN(0x8010D0EC, Roamer_town_flight_start, kRoamer))
