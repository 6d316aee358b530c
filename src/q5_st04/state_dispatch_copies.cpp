// q5_st04's copies of the state dispatcher: the music object's and the zone
// watch's.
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

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80109FA0, Obj_state_dispatch2, kMusicStates),
    PORT_LIB_FN(0x8010A248, Obj_state_dispatch2, kZoneStates))
