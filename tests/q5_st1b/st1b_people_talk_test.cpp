// Stage 1B's townspeople's talk behaviours at their own console addresses.
#include "tests/stage_common/town_people_talk.h"

namespace st1b_people_talk_test {

using town_people_talk::talk_copy;
using town_people_talk::TownPeopleCameraTalk;
using town_people_talk::TownPeopleTalk;

// Feeds one constant record of addresses to two parameterised suites, so both test the same
// routines. List positions matter: starts[0] (0x80103DA8) lies 0x3C past dispatches[0]
// (0x80103D6C), as starts[1] does past dispatches[1], cam_start past dispatches[3] and bow_start
// past dispatches[4].
const talk_copy kSt1bTalk{
    .stage = "q5_st1b",
    .module = &q5_st1b::kModule,
    .dispatches = {0x80103D6C, 0x80104154, 0x80104414, 0x80104658, 0x80104A60},
    .tables = {0x8010E698, 0x8010E6A8, 0x8010E6B4, 0x8010E6CC, 0x8010E6E0},
    .starts = {0x80103DA8, 0x80104190},
    .listens = {0x80103E94, 0x8010427C},
    .turn_backs = {0x80104090, 0x80104350},
    .gesture = 0x80103F68,
    .bow_start = 0x80104A9C,
    .bow_wait = 0x80104B84,
    .bow_end = 0x80104C04,
    .side_wait = 0x801045A4,
    .side_end = 0x801045F4,
    .cam_start = 0x80104694,
    .cam_open = 0x801047F4,
    .cam_wait = 0x8010487C,
    .cam_reply = 0x80104934,
    .cam_end = 0x8010498C,
};

INSTANTIATE_TEST_SUITE_P(St1b, TownPeopleTalk, testing::Values(kSt1bTalk));
// The St1b prefix can be reused because the suite name differs, which keeps the full test names
// distinct.
INSTANTIATE_TEST_SUITE_P(St1b, TownPeopleCameraTalk, testing::Values(kSt1bTalk));

}  // namespace st1b_people_talk_test
