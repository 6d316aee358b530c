// q5_st04's copies of the stage library's town props: the folding panel.
#include "src/stage_common/town/town_props.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The folding panel's 16 V steps.
constexpr fold_steps kFoldSteps{0x8010CBD4};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(town_props_copies,
    PORT_FN(0x80108CAC, Panel_fold_wait),
    PORT_LIB_FN(0x80108D18, Panel_fold_step, kFoldSteps),
    PORT_FN(0x80108E40, Panel_unfold_wait),
    PORT_LIB_FN(0x80108EAC, Panel_unfold_step, kFoldSteps))
