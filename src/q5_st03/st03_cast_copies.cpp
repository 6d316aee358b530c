// q5_st03's cast: the four kinds of talking figure, each with its state
// dispatcher, start-up, frame and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st03/st03_cast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using stage_common::st03::cast_first;
using stage_common::st03::cast_kind;
using stage_common::st03::St03_cast_init;
using stage_common::st03::St03_cast_main;

// The kinds' states by +8: start-up, frame, release.
constexpr state_table kCast1States{0x80117060};
constexpr state_table kCast2States{0x801170E0};
constexpr state_table kCast3States{0x80117104};
constexpr state_table kCast4States{0x80117140};

// Behaviours, size, model key, collision record, data record, scratch
// vector, first behaviour, solid kind, reset rule.
constexpr cast_kind kCast1{0x8011706C, 471, false, 0x80117084, 0x80117090, 0x8011CA98,
                           cast_first::by_variant, 1, true};
constexpr cast_kind kCast2{0x801170EC, 538, true, 0x801170F8, 0, 0x8011CAB8,
                           cast_first::zero, 3, true};
constexpr cast_kind kCast3{0x80117110, 512, false, 0x80117128, 0x80117134, 0x8011CAC8,
                           cast_first::five_if_variant, 3, false};
constexpr cast_kind kCast4{0x8011714C, 471, true, 0x8011715C, 0, 0x8011CAD8,
                           cast_first::three, 3, true};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_cast_copies,
    PORT_LIB_FN(0x8010A594, Obj_state_dispatch, kCast1States),
    PORT_LIB_FN(0x8010A5D0, St03_cast_init, kCast1),
    PORT_LIB_FN(0x8010A788, St03_cast_main, kCast1),
    PORT_FN(0x8010A8D4, Obj_work960_release),
    PORT_LIB_FN(0x8010C66C, Obj_state_dispatch, kCast2States),
    PORT_LIB_FN(0x8010C6A8, St03_cast_init, kCast2),
    PORT_LIB_FN(0x8010C7E8, St03_cast_main, kCast2),
    PORT_FN(0x8010C934, Obj_work960_release),
    PORT_LIB_FN(0x8010D0F4, Obj_state_dispatch, kCast3States),
    PORT_LIB_FN(0x8010D130, St03_cast_init, kCast3),
    PORT_LIB_FN(0x8010D268, St03_cast_main, kCast3),
    PORT_FN(0x8010D3C4, Obj_work960_release),
    PORT_LIB_FN(0x8010D968, Obj_state_dispatch, kCast4States),
    PORT_LIB_FN(0x8010D9A4, St03_cast_init, kCast4),
    PORT_LIB_FN(0x8010DAE8, St03_cast_main, kCast4),
    PORT_FN(0x8010DC34, Obj_work960_release))
