// q5_st01's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st01 {
namespace {

using namespace stage_common;

// The room start-up's tables: backgrounds, placements, exits, light
// numbers, lights, environments.
constexpr room_init_tables kRoomStart{0x80100D5C, 0x80100D88, 0x80100DA4,
                                      0x80100EF8, 0x80100E20, 0x80100DA8};

}  // namespace
}  // namespace q5_st01

using namespace q5_st01;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80100098, Stage_room_init2, kRoomStart))
