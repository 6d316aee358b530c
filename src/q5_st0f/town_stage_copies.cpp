// q5_st0f's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st0f {
namespace {

using namespace stage_common;

// The room's flag list and the events' mode records.
constexpr room_event_tables kRoomEvents{0x801058F8, 0x80105900};
// The spawn group of the first one-shot room routine.
constexpr spawn_group kFirstGroup{0x80105848};

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80100210, Stage_room_event_init3, kRoomEvents),
    PORT_LIB_FN(0x8010035C, Map_part_trigger2, kFirstGroup))
