// Stage 1B's route actor at its own console addresses.
#include "tests/stage_common/town_route_actor.h"

namespace st1b_route_actor_test {

using town_route_actor::route_copy;
using town_route_actor::TownRouteActor;

// Runs the shared TownRouteActor cases once, with this stage's addresses as the parameter. The
// designated initializers must keep route_copy's declaration order, and a field left out silently
// takes its default, so a field added there needs its address here too. The parameter holds only a
// pointer to kModule, which must outlive the tests.
INSTANTIATE_TEST_SUITE_P(St1b, TownRouteActor,
                         testing::Values(route_copy{
                             .stage = "q5_st1b",
                             .module = &q5_st1b::kModule,
                             .kinds_dispatch = 0x80109BF0,
                             .kinds = 0x8010EA5C,
                             .init = 0x80109D74,
                             .aim = 0x8010A1A8,
                             .drive = 0x8010A220,
                             .link_mask = 0x8010AAC0,
                             .collide = 0x8010AA54,
                             .releases = {0x8010A054, 0x8010AF7C},
                             .waypoints = 0x8010EA98,
                             .animations = 0x8010EB0C,
                             .word16 = 0x8010EB18,
                         }));

}  // namespace st1b_route_actor_test
