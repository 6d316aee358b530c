// q5_st1d's copy of the serpent base: its frame, set-up, behaviour frame,
// idle spin, fire and damage entry on this stage's tables, running the
// stage's own serpent; its release and death.
#include "src/stage_common/serpent.h"
#include "src/stage_common/serpent_base_end.h"
#include "src/stage_common/obj_call_ret1.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The stage's serpent frame routine, which the base runs for its child.
constexpr uint32_t kSt1dSerpentMain = 0x80102F24;

// The base's modes, behaviours, collision record, glow distances, the
// child's spawn records, its scratch, and the serpent's frame routine.
constexpr serpent_base_tables kSerpentBase{0x80114C7C, 0x80114C88, 0x80114C94, 0x80114CA0,
                                           0x80113FC0, 0x8011A6B0, kSt1dSerpentMain};

// The damage rules' entry reports 1 whatever the rules did.
constexpr auto St09_serpent_base_sub_damage_entry =
    Obj_call_body_ret1<Serpent_base_sub_damage>;
// The release and the death are this stage's own routines; they do what
// the family's do.
constexpr auto St1d_serpent_base_release = Serpent_base_release;
constexpr auto St1d_serpent_base_death = Serpent_base_die;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(serpent_base_copies,
    PORT_LIB_ROW(0x80107788, St09_serpent_base_main, Serpent_base_main, kSerpentBase),
    PORT_LIB_ROW(0x80107AF0, St09_serpent_base_init, Serpent_base_init, kSerpentBase),
    PORT_LIB_ROW(0x80107EB8, St09_serpent_base_sub_main, Serpent_base_sub_main, kSerpentBase),
    PORT_FN(0x80107F58, St1d_serpent_base_release),
    PORT_ROW(0x80107FE4, St09_serpent_base_idle, Serpent_base_idle),
    PORT_ROW(0x8010802C, St09_serpent_base_fire, Serpent_base_fire),
    PORT_FN(0x801081D0, St1d_serpent_base_death),
    PORT_FN(0x801083E4, St09_serpent_base_sub_damage_entry))
