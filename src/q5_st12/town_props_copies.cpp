// q5_st12's copy of the stage library's orbiting prop, the main gate's
// swinging model.
#include "src/stage_common/town/town_props.h"

namespace q5_st12 {
namespace {

// This stage's name for the orbiting prop it carries.
constexpr auto Town_swing_model = stage_common::Orbit_prop_main;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(town_props_copies,
    PORT_FN(0x80107B44, Town_swing_model))
