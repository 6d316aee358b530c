// q5_st19's dropped shot (the library's thrown shot), its position-saving
// dispatcher and its two effect set-ups.
#include "src/stage_common/field/projectile.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The shot's states by +8 (set-up, fall, end) and its two frame tables
// (picked by option bit 3).
constexpr state_table kDropShotStates{0x80118070};
constexpr lob_shot_frames kDropShot{0x80118058, 0x80118064};

// The routines under the names this stage's catalogue gives them.
constexpr auto Drop_shot_init = Lob_shot_init;
constexpr auto Drop_shot_fall = Lob_shot_fly;
constexpr auto Drop_shot_end = Lob_shot_burst;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(lob_shot_copies,
    PORT_LIB_FN(0x80109B18, Obj_state_main_savepos, kDropShotStates),
    PORT_LIB_FN(0x80109BB4, Drop_shot_init, kDropShot),
    PORT_LIB_FN(0x80109D78, Drop_shot_fall, kDropShot),
    PORT_FN(0x80109FE0, Drop_shot_end),
    PORT_FN(0x8010A04C, Fx_setup_80_42b),
    PORT_FN(0x8010A08C, Fx_setup_83b))
