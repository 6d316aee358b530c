// q5_st0c's copies of the effect objects: the ballistic shot and its burst
// set-ups, the common 72-byte effect, the turned model objects with the
// library's movers, and the shot's and clearing dispatchers.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/box.h"
#include "src/stage_common/field/exit_scene.h"
#include "src/stage_common/fx_common.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The shot's states by +8 and its two frame tables.
constexpr state_table kShotStates{0x8010D6F0};
constexpr lob_shot_frames kArcShot{0x8010D6D8, 0x8010D6E4};
// The common effect: its states, and the module data's kind-3 sizes and
// next values and its three colour words.
constexpr state_table kFxStates{0x8010D808};
constexpr fx_colours kFxColours{0x80820008};
constexpr fx_common_tables kFxCommon{0x80820000, 0x80820003, kFxColours};
// The model objects' two step tables and their subtype table; the
// clearing dispatcher's states.
constexpr state_table kMoverStepsA{0x8010D81C};
constexpr state_table kMoverStepsB{0x8010D82C};
constexpr exit_scene_tables kModels{0x8010CE3C, 0x8010D83C, 0x8010189C};
constexpr hitclear_table kClearStates{0x8010D848};

// The forest's names of the library routines.
constexpr auto Arc_shot_init = Lob_shot_init;
constexpr auto Arc_shot_fly = Lob_shot_fly;
constexpr auto Arc_shot_end = Lob_shot_burst;
constexpr auto Fx_common_fade_grow_here = Fx_common_flash;
constexpr auto Fx_common_flash_here = Fx_common_grow;
constexpr auto Fx_common_fade = Fx_common_fade_grow;
constexpr auto Mover_rise_home = Exit_prop_slide;
constexpr auto Model_spin_z = Exit_prop_spin;
constexpr auto Model_spin_z_active = Exit_prop_spin_when_on;
constexpr auto Model_obj_main = Exit_prop_main;
constexpr auto Obj_state_dispatch_clr72 =
    static_cast<uint32_t (*)(module_instance*, const hitclear_table&, uint32_t)>(
        Obj_state_dispatch_hitclear);

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(fx_copies,
    PORT_LIB_FN(0x80108C40, Obj_state_main_savepos, kShotStates),
    PORT_LIB_FN(0x80108CDC, Arc_shot_init, kArcShot),
    PORT_LIB_FN(0x80108EA0, Arc_shot_fly, kArcShot),
    PORT_FN(0x80109108, Arc_shot_end),
    PORT_FN(0x80109174, Fx_setup_80_42),
    PORT_FN(0x801091B4, Fx_setup_83),
    PORT_LIB_FN(0x8010B028, Obj_state_dispatch, kFxStates),
    PORT_LIB_FN(0x8010B064, Fx_common_init, kFxCommon),
    PORT_ROW(0x8010B2F4, Fx_common_fade_grow, Fx_common_fade_grow_here),
    PORT_LIB_ROW(0x8010B358, Fx_common_flash, Fx_common_flash_here, kFxColours),
    PORT_FN(0x8010B43C, Fx_common_shrink),
    PORT_FN(0x8010B490, Fx_common_fade),
    PORT_FN(0x8010B500, Obj_nop),
    PORT_FN(0x8010B54C, Obj_nop),
    PORT_LIB_FN(0x8010B580, Obj_state9_dispatch, kMoverStepsA),
    PORT_FN(0x8010B5BC, Obj_nop),
    PORT_FN(0x8010B608, Obj_nop),
    PORT_FN(0x8010B610, Mover_rise_home),
    PORT_LIB_FN(0x8010B640, Obj_state9_dispatch, kMoverStepsB),
    PORT_FN(0x8010B67C, Obj_nop),
    PORT_FN(0x8010B684, Model_spin_z),
    PORT_FN(0x8010B698, Model_spin_z_active),
    PORT_LIB_FN(0x8010B6D8, Model_obj_main, kModels),
    PORT_LIB_FN(0x8010B7EC, Obj_state_dispatch_clr72, kClearStates))
