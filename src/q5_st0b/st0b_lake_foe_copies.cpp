// q5_st0b's lake foe: start-up, class routine, frame routines, damage and
// part loss, removal.
#include "src/stage_common/st0b_lake_foe.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe_copies,
    PORT_FN(0x80104598, Lake_foe_class_main),
    PORT_FN(0x801045F8, Lake_foe_start),
    PORT_FN(0x801048FC, Lake_foe_fight_main),
    PORT_FN(0x80105118, Lake_foe_entry_main),
    PORT_FN(0x801053B0, Lake_foe_remove),
    PORT_FN(0x801053E4, Obj_anim0_step_start),
    PORT_FN(0x80106550, Lake_foe_damage),
    PORT_FN(0x80106838, Lake_foe_part_lost_a),
    PORT_FN(0x801068C8, Lake_foe_part_lost_b),
    PORT_FN(0x80106958, Lake_foe_part_lost_c),
    PORT_FN(0x801069E4, Lake_foe_part_lost_d),
    PORT_FN(0x80106A70, Lake_foe_core_lost),
    PORT_FN(0x80106E4C, Lake_foe_wake_tick),
    PORT_FN(0x801070B0, Lake_foe_remove2))
