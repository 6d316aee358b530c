// q5_st10's copy of the stage library's kind-textured model object.
#include "src/stage_common/field/panel_obj.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The texture words in the module's own data.
constexpr panel_textures kPanelTextures{0x808A0014};

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(panel_obj_copies,
    PORT_LIB_FN(0x8010B79C, Panel_obj_init, kPanelTextures))
