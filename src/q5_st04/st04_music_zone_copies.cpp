// q5_st04's music object and zone watch with their dispatchers.
#include "src/q5_st04/st04_music_zone.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The two objects' states by +8.
constexpr state_table kMusicStates{0x80111D14};
constexpr state_table kZoneStates{0x80111D20};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_music_zone_copies,
    PORT_LIB_FN(0x80109FA0, Obj_state_dispatch2, kMusicStates),
    PORT_FN(0x80109FE8, St04_music_pick),
    PORT_FN(0x8010A044, St04_music_play),
    PORT_LIB_FN(0x8010A248, Obj_state_dispatch2, kZoneStates),
    PORT_FN(0x8010A284, St04_zone_watch_init),
    PORT_FN(0x8010A2D4, St04_zone_watch),
    PORT_FN(0x8010A32C, St04_zone_scene),
    PORT_FN(0x8010A484, St04_zone_test))
