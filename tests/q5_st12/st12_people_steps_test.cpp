// The main gate's townspeople: its copies of the pacing, shuttle and wander
// steps, each at its own console address.
#include "tests/q5_st12/town_people_steps.h"

namespace st12_people_steps_test {

using town_people_steps::people_copy;
using town_people_steps::TownPeopleSteps;

INSTANTIATE_TEST_SUITE_P(
    St12, TownPeopleSteps,
    testing::Values(people_copy{"q5_st12", &q5_st12::kModule, 0x801090C4, 0x8010227C, 0x80102388,
                                0x80102404, 0x80102480, 0x801024E4, 0x8010272C, 0x801027AC,
                                0x8010294C, 0x80102DE8, 0x80103234, 0x801032DC}));

}  // namespace st12_people_steps_test
