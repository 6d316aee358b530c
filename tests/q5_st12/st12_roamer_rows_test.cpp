// The main gate's roamer: its class routines and look setters at their own
// console addresses.
#include "tests/stage_common/town_roamer_rows.h"

namespace st12_roamer_rows_test {

using town_roamer_rows::roamer_copy;
using town_roamer_rows::TownRoamerRows;

INSTANTIATE_TEST_SUITE_P(St12, TownRoamerRows,
                         testing::Values(roamer_copy{"q5_st12", &q5_st12::kModule, 0x80104518,
                                                     0x80105070, 0x80104DB0, 0x80104DD0,
                                                     0x80109378, 0x80109380, 0x801045E4,
                                                     0x80104F28, 0x8010510C, 0x80109388}));

}  // namespace st12_roamer_rows_test
