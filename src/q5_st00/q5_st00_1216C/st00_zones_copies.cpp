// q5_st00's trigger zones: the zone runner's state dispatcher and release.
#include "src/q5_st00/st00_zones.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The runner's states (start, run, release).
constexpr state_table kRunnerStates{0x8011CB18};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_zones_copies,
    PORT_LIB_FN(0x80114424, Obj_state_dispatch, kRunnerStates),
    PORT_FN(0x801145D4, Obj_work80_release))
