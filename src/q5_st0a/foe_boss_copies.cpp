// q5_st0a's large foe: its frame entry, set-up, main routine, teardown,
// damage, watching, throwing and swing, and the held works.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The modes, the behaviours, the circle centre, the six segment offsets,
// the weak spot's two particle-burst records, the stage's particles and
// the defeat's explosion rows.
constexpr foe_boss_tables kBoss{0x80116208, 0x80116218, 0x80116248, 0x80116260,
                                0x801161F8, 0x80116200, {{0x80116574}}, 0x80116290};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(foe_boss_copies,
    PORT_LIB_FN(0x8010BE60, Foe_boss_run, kBoss),
    PORT_LIB_FN(0x8010BECC, Foe_boss_init, kBoss),
    PORT_LIB_FN(0x8010C0A0, Foe_boss_main, kBoss),
    PORT_FN(0x8010CB1C, Foe_boss_free),
    PORT_FN(0x8010CBB4, Obj_nop),
    PORT_FN(0x8010CBBC, Foe_boss_watch),
    PORT_FN(0x8010CE0C, Foe_boss_throw),
    PORT_LIB_FN(0x8010CFE8, Foe_boss_swing, kBoss),
    PORT_FN(0x8010DAA8, Foe_boss_collapse),
    PORT_FN(0x8010DC08, Foe_boss_stumble),
    PORT_LIB_FN(0x8010DD20, Foe_boss_circle, kBoss),
    PORT_FN(0x8010E164, Foe_boss_side_swipe),
    PORT_LIB_FN(0x8010E254, Foe_boss_defeat, kBoss),
    PORT_FN(0x8010E584, Foe_boss_idle),
    PORT_FN(0x8010E590, Foe_boss_throw_pair),
    PORT_FN(0x8010E8A0, Foe_boss_face_check),
    PORT_FN(0x8010E95C, Foe_boss_pick_launch),
    PORT_FN(0x8010EB40, Foe_boss_spawn),
    PORT_FN(0x8010EBE8, Foe_boss_body_hit),
    PORT_FN(0x8010ED90, Foe_boss_held_follow),
    PORT_FN(0x8010EE60, Foe_boss_held_spawn),
    PORT_LIB_FN(0x8010EF3C, Foe_boss_weak_hit, kBoss),
    PORT_FN(0x8010F0D4, Foe_boss_free))
