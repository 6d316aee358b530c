// q5_st19's scripted sentry: its mode dispatcher.
#include "src/q5_st19/st19_sentry.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The sentry's mode routines, by +8.
constexpr state_table kSentryModes{0x80117EBC};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_sentry_copies,
    PORT_LIB_FN(0x801076E8, Obj_state_dispatch, kSentryModes))
