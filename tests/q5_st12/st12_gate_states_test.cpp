// Stage 12's gate mover on states past its two: nothing happens.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st12_gate_states_test {

constexpr uint32_t kMoverMain = 0x801019EC;
constexpr uint32_t kWork = 0x800A3B40 + 72 * 9;  // slot 9 of the 72-byte pool

class St12GateStatesTest : public port_test::StageLibraryTest {
 protected:
  St12GateStatesTest() : StageLibraryTest({&q5_st12::kModule}) { load(&q5_st12::kModule); }
};

// States 0 (set-up) and 1 (the turn and the behaviour's routine) are the
// mover's; on any other state +8 it makes no call and changes nothing.
TEST_F(St12GateStatesTest, TheMoverOnAnOtherStateDoesNothing) {
  for (uint32_t state : {2u, 3u, 255u}) {
    SCOPED_TRACE(state);
    expect_unchanged(
        kWork, 72, [&] { poke8(kWork + 8, state); }, {}, [&] { call(kMoverMain, kWork); });
  }
}

}  // namespace st12_gate_states_test
