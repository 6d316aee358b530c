// q5_st0b's gunship: its frame, modes, hits, gun, banking, altitude and
// behaviours, and its copy of the facing test.
#include "src/stage_common/field/twin_shots.h"
#include "src/q5_st0b/st0b_gunship.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_gunship_copies,
    PORT_FN(0x8010CEE0, Gunship_main),
    PORT_FN(0x8010D118, Gunship_init),
    PORT_FN(0x8010D288, Gunship_act),
    PORT_FN(0x8010D494, Gunship_damage),
    PORT_FN(0x8010D558, Gunship_gun),
    PORT_FN(0x8010D8D0, Gunship_bank),
    PORT_FN(0x8010DA20, Gunship_altitude),
    PORT_FN(0x8010DB7C, Obj_facing_player),
    PORT_FN(0x8010DC28, Gunship_cruise),
    PORT_FN(0x8010DDD8, Gunship_line_up),
    PORT_FN(0x8010DEF4, Gunship_wreck))
