// q5_st13's copies of the common sprite effect, the placement by area, the
// shadowed state-3 main and the event casts' dispatch and start-up.
#include "src/stage_common/fx_common.h"
#include "src/stage_common/obj_place.h"
#include "src/stage_common/eve_tex_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The effect's states by +8; the module data's sizes (and the byte +12 they
// set) and colour words.
constexpr state_table kFxStates{0x80117630};
constexpr fx_colours kFxColours{0x80900008};
constexpr fx_common_tables kFxCommon{0x80900000, 0x80900003, kFxColours};
// The placement control's modes; its stage table, active list and saved
// pool masks.
constexpr state_table kPlaceModes{0x80117670};
constexpr obj_place_vars kPlace{0x8011767C, 0x80118C9C, 0x80118C8C};
constexpr state_table kShadowMains{0x80118440};
// The casts' state tables by kind; their sheet ids and paths; two more
// event works' states.
constexpr state_table kCastKindStates{0x80118ABC};
constexpr event_cast_tables kCasts{0x801189DC, 0x80118A98};
constexpr state_table kEventStatesA{0x80118C34};
constexpr state_table kEventStatesB{0x80118C3C};

constexpr auto Fx_common_dim_count = Fx_common_flash;
constexpr auto Fx_common_fade_in = Fx_common_grow;
constexpr auto Fx_common_fade_out = Fx_common_shrink;
constexpr auto Fx_common_dim_steps = Fx_common_fade_grow;
constexpr auto Event_cast_dispatch = Obj_subtype_state_dispatch;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(fx_place_copies,
    PORT_LIB_FN(0x80104618, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x80104654, Fx_common_init, kFxCommon),
    PORT_FN(0x801048E4, Fx_common_dim_count),
    PORT_LIB_FN(0x80104948, Fx_common_fade_in, kFxColours),
    PORT_FN(0x80104A2C, Fx_common_fade_out),
    PORT_FN(0x80104A80, Fx_common_dim_steps),
    PORT_LIB_FN(0x80104F54, Obj_state_dispatch, kPlaceModes),
    PORT_LIB_FN(0x80104F90, Obj_place_ctrl, kPlace),
    PORT_LIB_FN(0x80105088, Obj_place_area_check, kPlace),
    PORT_LIB_FN(0x80105548, Obj_place_list, kPlace),
    PORT_LIB_FN(0x8010B924, Obj_state3_main_shadow, kShadowMains),
    PORT_LIB_FN(0x80114040, Event_cast_dispatch, kCastKindStates),
    PORT_LIB_FN(0x80114088, Event_cast_init, kCasts),
    PORT_LIB_FN(0x80114620, Obj_state_dispatch, kEventStatesA),
    PORT_LIB_FN(0x80114960, Obj_state_dispatch, kEventStatesB))
