// q5_st03's copies of the shrink panel's five states.
#include "src/stage_common/field/shrink_panel.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The four texture layouts, in the module's private data.
constexpr shrink_layouts kLayouts{0x80700000};
// The faces' slide a frame.
constexpr shrink_slide kSlide{0x8011747C};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(shrink_panel_copies,
    PORT_LIB_FN(0x80112CD0, Shrink_panel_init, kLayouts),
    PORT_FN(0x80112F88, Shrink_panel_wait_open),
    PORT_LIB_FN(0x80112FF4, Shrink_panel_open, kSlide),
    PORT_FN(0x8011311C, Shrink_panel_wait_close),
    PORT_LIB_FN(0x80113188, Shrink_panel_close, kSlide))
