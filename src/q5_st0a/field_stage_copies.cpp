// q5_st0a's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The room start-up's tables (backgrounds, placements, exits, light
// numbers, lights, environments) and the stage's own room event set-up,
// run by address.
constexpr uint32_t kStageRoomEventInit = 0x801004E4;
constexpr field_room_start kRoomStart{
    {0x8011499C, 0x801149C8, 0x80114A14, 0x80114AD8, 0x80114A40, 0x80114A18},
    kStageRoomEventInit};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x8010037C, Stage_room_init3, kRoomStart))
