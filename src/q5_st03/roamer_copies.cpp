// q5_st03's copies of the roaming bird and its talking and flying starts.
#include "src/stage_common/field/roamer.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The bird's collision record and the talk point of its talking variant.
constexpr roamer_tables kRoamer{0x801170D4, {0x8011CAA8}};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x8010BA38, Roamer_init, kRoamer),
    PORT_LIB_FN(0x8010BB0C, Roamer_main, kRoamer),
    PORT_LIB_FN(0x8010BF4C, Roamer_talker_main, kRoamer),
    PORT_FN(0x8010C13C, Roamer_watch_player),
    PORT_FN(0x8010C204, Roamer_show_part3),
    PORT_FN(0x8010C224, Roamer_show_parts12),
    PORT_FN(0x8010C37C, Roamer_rand_turn),
    PORT_LIB_FN(0x8010C560, Roamer_flight_start, kRoamer))
