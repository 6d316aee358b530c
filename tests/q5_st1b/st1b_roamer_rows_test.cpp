// Stage 1B's roamer: its class routines and look setters at their own
// console addresses.
#include "tests/stage_common/town_roamer_rows.h"

namespace st1b_roamer_rows_test {

using town_roamer_rows::roamer_copy;
using town_roamer_rows::TownRoamerRows;

INSTANTIATE_TEST_SUITE_P(St1b, TownRoamerRows,
                         testing::Values(roamer_copy{"q5_st1b", &q5_st1b::kModule, 0x8010533C,
                                                     0x80105E94, 0x80105BD4, 0x80105BF4,
                                                     0x8010E700, 0x8010E708, 0x80105408,
                                                     0x80105D4C, 0x80105F30, 0x8010E710}));

}  // namespace st1b_roamer_rows_test
