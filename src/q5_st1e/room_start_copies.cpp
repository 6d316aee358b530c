// q5_st1e's room start-up, room step clear and room hook: the stage's own
// room set-up takes the same steps as the library's Stage_room_init4 on the
// stage's per-room tables; the hook runs the room routine of the selector
// byte and the room.
#include "src/stage_common/room_step.h"
#include "src/stage_common/stage_start.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// Per room (rooms 0-6): background model lists, placement lists, exit words,
// light indexes into the 8-byte light records, 40-byte environment records.
constexpr room_init_tables kRoomInit{0x80104190, 0x80104238, 0x8010426C,
                                     0x801043B8, 0x801043A0, 0x80104288};
// Room routine tables by the selector byte.
constexpr phase_tables kRoomRoutines{0x8010440C};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(room_start_copies,
    PORT_LIB_FN(0x8010011C, Stage_room_init4, kRoomInit),
    PORT_FN(0x8010028C, Room_step_clear),
    PORT_LIB_FN(0x8010029C, Stage_room_hook4, kRoomRoutines))
