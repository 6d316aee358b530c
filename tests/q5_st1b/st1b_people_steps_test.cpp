// Stage 1B's townspeople: its copies of the patrol (pacing), line walk
// (shuttle) and roam (wander) steps, each at its own console address.
#include "tests/q5_st12/town_people_steps.h"

namespace st1b_people_steps_test {

using town_people_steps::people_copy;
using town_people_steps::TownPeopleSteps;

INSTANTIATE_TEST_SUITE_P(
    St1b, TownPeopleSteps,
    testing::Values(people_copy{"q5_st1b", &q5_st1b::kModule, 0x8010E438, 0x80102C58, 0x80102D64,
                                0x80102DE0, 0x80102E5C, 0x80102EC0, 0x80103108, 0x80103188,
                                0x80103328, 0x801037C4, 0x80103C10, 0x80103CB8}));

}  // namespace st1b_people_steps_test
