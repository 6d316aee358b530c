// q5_st0c's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The room's flag list and the events' mode records.
constexpr room_event_tables kRoomEvents{0x8010CB98, 0x8010CBA0};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x80100DE8, Stage_room_event_init2, kRoomEvents))
