// q5_st13's copy of the floater's start-up, per-frame routine and action pick.
#include "src/stage_common/floater.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Mode, collision, behaviour, bob and timer tables, and the per-frame
// routine the action pick runs.
constexpr floater_tables kFloater{0x801175AC, 0x801175B8, 0x801175C4,
                                  0x801175E0, 0x80117620, 0x801038A0};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(floater_copies,
    PORT_LIB_FN(0x801037F4, Floater_init, kFloater),
    PORT_LIB_FN(0x801038A0, Floater_main, kFloater),
    PORT_LIB_FN(0x80103A4C, Floater_action_pick, kFloater))
