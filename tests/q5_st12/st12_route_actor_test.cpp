// The main gate's route actor at its own console addresses.
#include "tests/stage_common/town_route_actor.h"

namespace st12_route_actor_test {

using town_route_actor::route_copy;
using town_route_actor::TownRouteActor;

// Runs the shared TownRouteActor cases once, with this stage's addresses as the single parameter.
// Designated initialisers must keep route_copy's declaration order, or this won't compile. Two
// releases are listed because the 268-byte free routine has two entries here, 0x80106BFC and
// 0x80107B24. The module goes in by pointer, so it isn't copied.
INSTANTIATE_TEST_SUITE_P(St12, TownRouteActor,
                         testing::Values(route_copy{
                             .stage = "q5_st12",
                             .module = &q5_st12::kModule,
                             .kinds_dispatch = 0x80106798,
                             .kinds = 0x801093F4,
                             .init = 0x8010691C,
                             .aim = 0x80106D50,
                             .drive = 0x80106DC8,
                             .link_mask = 0x80107668,
                             .collide = 0x801075FC,
                             .releases = {0x80106BFC, 0x80107B24},
                             .waypoints = 0x80109430,
                             .animations = 0x801094A4,
                             .word16 = 0x801094B0,
                         }));

}  // namespace st12_route_actor_test
