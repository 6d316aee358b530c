// Stage 0C's room routine of event 30 once done (step 255): nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0c_event30_done_test {

constexpr uint32_t kEvent30Trigger = 0x80101000;
constexpr uint32_t kRoomWork = port_test::kStageRoomWork;

class St0cEvent30DoneTest : public port_test::StageLibraryTest {
 protected:
  St0cEvent30DoneTest() : StageLibraryTest({&q5_st0c::kModule}) { load(&q5_st0c::kModule); }
};

// Steps 0 and 1 start the event and wait for flag 48; step 255, the mark of
// a room routine that has acted, does nothing, whatever flag 48 holds.
TEST_F(St0cEvent30DoneTest, TheDoneStepDoesNothing) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    set_flag(48, on);
    expect_unchanged(
        kRoomWork, 12, [&] { poke8(kRoomWork + 4, 255); }, {},
        [&] { call(kEvent30Trigger, kRoomWork); });
  }
}

}  // namespace st0c_event30_done_test
