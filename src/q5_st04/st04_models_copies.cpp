// q5_st04's model objects: the kick prop and the model parts' set-up with
// their dispatcher, the cruiser's release and the empty routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st04/st04_models.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The model parts' states by +8.
constexpr state_table kModelPartStates{0x8010CBB8};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_models_copies,
    PORT_FN(0x80107F60, Obj_work268_release),
    PORT_FN(0x801083E4, St04_kick_prop_main),
    PORT_FN(0x8010849C, St04_kick_prop_init),
    PORT_FN(0x801085EC, St04_kick_prop_step),
    PORT_FN(0x80108794, St04_kick_prop_bounce),
    PORT_FN(0x801088BC, St04_kick_prop_move),
    PORT_LIB_FN(0x801089B8, Obj_state_dispatch2, kModelPartStates),
    PORT_FN(0x801089F4, St04_model_part_init),
    PORT_FN(0x80108FD0, Obj_nop),
    PORT_FN(0x80108FD8, Obj_nop))
