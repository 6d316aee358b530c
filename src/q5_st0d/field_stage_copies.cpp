// q5_st0d's copies of the stage library's field stage framework.
#include "src/stage_common/field/field_stage.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The room's flag list and the variants' flag records.
constexpr room_event_tables kRoomEvents{0x8010C7D8, 0x8010C7E0};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x80100358, Stage_room_event_init2, kRoomEvents))
