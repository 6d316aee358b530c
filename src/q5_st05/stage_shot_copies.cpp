// q5_st05's copy of the stage weapon shot.
#include "src/stage_common/field/stage_shot.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The family's data word kept in +120.
constexpr stage_shot_data kShotData{0x801323F4};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(stage_shot_copies,
    PORT_LIB_FN(0x80126990, Stage_shot_init, kShotData),
    PORT_FN(0x80126D98, Stage_shot_main),
    PORT_FN(0x80126F10, Stage_shot_attack_register),
    PORT_FN(0x80127054, Stage_shot_fx_spawn))
