// q5_st1a's scripted scenes: events A and B and the boss event with their
// phase dispatchers, and the class-19 placement and room switch they use.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kEventAPhases{0x8012E94C};
constexpr state_table kBossEventPhases{0x8012FED8};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_copies,
    PORT_LIB_FN(0x80100DC0, Obj_state4_dispatch, kEventAPhases),
    PORT_LIB_FN(0x801039A0, Obj_state4_dispatch, kBossEventPhases))
