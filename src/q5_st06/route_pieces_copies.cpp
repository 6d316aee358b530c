// q5_st06's further copies of the town route actor's pieces: the class
// routine by subtype and the releases of a part's work.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The parts' routines by subtype (+3).
constexpr state_table kPartKinds{0x8012B848};

}  // namespace

constexpr auto Route_actor_town_subtype_dispatch = stage_common::Obj_state3_dispatch;
constexpr auto Route_actor_town_release = stage_common::Obj_work268_release;
constexpr auto Route_actor_town_release2 = stage_common::Obj_work268_release;

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(route_pieces_copies,
    PORT_LIB_FN(0x8011F504, Route_actor_town_subtype_dispatch, kPartKinds),
    PORT_FN(0x8011F968, Route_actor_town_release),
    PORT_FN(0x80120890, Route_actor_town_release2))
