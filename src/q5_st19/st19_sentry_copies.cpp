// q5_st19's scripted sentry: its mode dispatcher, set-up, script
// interpreter, frame step, sensing and blocking box, and the stage's
// point-near-point test.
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
    PORT_LIB_FN(0x801076E8, Obj_state_dispatch, kSentryModes),
    PORT_FN(0x80107724, St19_sentry_init),
    PORT_FN(0x80107898, St19_sentry_script_run),
    PORT_FN(0x80107DD4, St19_sentry_step),
    PORT_FN(0x80108018, St19_sentry_free),
    PORT_FN(0x8010896C, St19_sentry_sense),
    PORT_FN(0x80108CAC, St19_box_near),
    PORT_FN(0x80108DB4, St19_sentry_block_box))
