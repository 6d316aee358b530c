// q5_st02's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The room start-up's tables: backgrounds, placements, exits, light
// numbers, lights, environments.
constexpr room_init_tables kRoomStart{0x801068E0, 0x80106940, 0x80106968,
                                      0x80106C18, 0x80106A18, 0x80106978};
// The first cast actor's behaviours (+9), the second's, and the effects'
// routines by subtype.
constexpr state_table kCast1Behaviours{0x80107720};
constexpr state_table kCast2Behaviours{0x801079BC};
constexpr state_table kEffectSubtypes{0x80107B44};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x801000B0, Stage_room_init2, kRoomStart),
    PORT_LIB_FN(0x801032B8, Obj_state9_move_anim2, kCast1Behaviours),
    PORT_LIB_FN(0x80103CDC, Obj_state9_dispatch2, kCast2Behaviours),
    PORT_LIB_FN(0x801056E8, Obj_state3_dispatch2, kEffectSubtypes))
