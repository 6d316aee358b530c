// The main gate's townspeople's talk behaviours at their own console
// addresses.
#include "tests/stage_common/town_people_talk.h"

namespace st12_people_talk_test {

using town_people_talk::talk_copy;
using town_people_talk::TownPeopleCameraTalk;
using town_people_talk::TownPeopleTalk;

// Holds this stage's talk routine addresses in one constant and gives it to two shared
// parameterised suites, which run their cases against q5_st12::kModule. The fields must keep the
// order talk_copy declares them in, as designated initialisers cannot be reordered.
const talk_copy kSt12Talk{
    .stage = "q5_st12",
    .module = &q5_st12::kModule,
    .dispatches = {0x80103390, 0x80103778, 0x80103A38, 0x80103C7C, 0x80104084},
    .tables = {0x80109324, 0x80109334, 0x80109340, 0x80109358, 0x8010936C},
    .starts = {0x801033CC, 0x801037B4},
    .listens = {0x801034B8, 0x801038A0},
    .turn_backs = {0x801036B4, 0x80103974},
    .gesture = 0x8010358C,
    .bow_start = 0x801040C0,
    .bow_wait = 0x801041A8,
    .bow_end = 0x80104228,
    .side_wait = 0x80103BC8,
    .side_end = 0x80103C18,
    .cam_start = 0x80103CB8,
    .cam_open = 0x80103E18,
    .cam_wait = 0x80103EA0,
    .cam_reply = 0x80103F58,
    .cam_end = 0x80103FB0,
};

// Both suites take the same record, so an address changed above changes for both.
INSTANTIATE_TEST_SUITE_P(St12, TownPeopleTalk, testing::Values(kSt12Talk));
INSTANTIATE_TEST_SUITE_P(St12, TownPeopleCameraTalk, testing::Values(kSt12Talk));

}  // namespace st12_people_talk_test
