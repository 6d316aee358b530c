// q5_st04's copies for the model objects: the model parts' dispatcher, the
// cruiser's release and the empty routines.
#include "src/stage_common/enemy_conventions.h"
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
    PORT_LIB_FN(0x801089B8, Obj_state_dispatch2, kModelPartStates),
    PORT_FN(0x80108FD0, Obj_nop),
    PORT_FN(0x80108FD8, Obj_nop))
