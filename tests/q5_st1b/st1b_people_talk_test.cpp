// Stage 1B's townspeople's talk behaviours at their own console addresses.
#include "tests/q5_st12/town_people_talk.h"

namespace st1b_people_talk_test {

using town_people_talk::talk_copy;
using town_people_talk::TownPeopleTalk;

INSTANTIATE_TEST_SUITE_P(
    St1b, TownPeopleTalk,
    testing::Values(talk_copy{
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
    }));

}  // namespace st1b_people_talk_test
