// q5_st0e's copy of the floater's start-up, per-frame routine and action pick.
#include "src/stage_common/floater.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// Mode, collision, behaviour, bob and timer tables, and the per-frame
// routine the action pick runs.
constexpr floater_tables kFloater{0x801103FC, 0x80110408, 0x80110414,
                                  0x80110430, 0x80110470, 0x801060DC};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(floater_copies,
    PORT_LIB_FN(0x80106030, Floater_init, kFloater),
    PORT_LIB_FN(0x801060DC, Floater_main, kFloater),
    PORT_LIB_FN(0x80106288, Floater_action_pick, kFloater))
