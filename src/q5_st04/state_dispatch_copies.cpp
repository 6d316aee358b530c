// q5_st04's copies of the state dispatcher: the leaving walker's class
// dispatcher, the event townsman's, the model parts', the music object's
// and the zone watch's.
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The walker's states by +8.
constexpr state_table kWalkerStates{0x8010C974};
// The townsman's states by +8.
constexpr state_table kEventNpcStates{0x8010C9AC};
// The model parts' states by +8.
constexpr state_table kModelPartStates{0x8010CBB8};
// The two objects' states by +8.
constexpr state_table kMusicStates{0x80111D14};
constexpr state_table kZoneStates{0x80111D20};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80104B6C, Obj_state_dispatch2, kWalkerStates),
    PORT_LIB_FN(0x80105474, Obj_state_dispatch2, kEventNpcStates),
    PORT_LIB_FN(0x801089B8, Obj_state_dispatch2, kModelPartStates),
    PORT_LIB_FN(0x80109FA0, Obj_state_dispatch2, kMusicStates),
    PORT_LIB_FN(0x8010A248, Obj_state_dispatch2, kZoneStates))
