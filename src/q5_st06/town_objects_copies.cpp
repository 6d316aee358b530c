// q5_st06's copies of the stage library's town object mains, the town
// flyer and the textured model object.
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/town/town_objects.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The routines by state (+8): shadow 48 and gate +10; the flyer's main:
// shadow 12 and gate +11.
constexpr obj_main_anim kStateMain{0x8012544C, 8, 48, 10};
constexpr obj_main_anim kFlyerMain{0x80125580, 8, 12, 11};
// The flyer's movement step and randomiser.
constexpr town_flyer kFlyer{0x80115E04, 0x80115EE0};
// The texture words in the module's own data.
constexpr panel_textures kPanelTextures{0x80760010};

constexpr auto Flyer_town_main = Obj_state_main_anim2;
constexpr auto Flyer_town_init = Town_flyer_init;
constexpr auto Flyer_town_steer = Town_flyer_leash;
constexpr auto Shutter_init = Panel_obj_init2;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(town_objects_copies,
    PORT_LIB_FN(0x80113CF4, Obj_state_main_anim, kStateMain),
    PORT_LIB_FN(0x80115ABC, Flyer_town_main, kFlyerMain),
    PORT_LIB_FN(0x80115BAC, Flyer_town_init, kFlyer),
    PORT_LIB_FN(0x80115D04, Flyer_town_steer, kFlyer),
    PORT_LIB_FN(0x80118EEC, Shutter_init, kPanelTextures))
