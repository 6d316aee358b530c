// Stage 13's zone handlers and exit on the steps and states their lists
// leave out: each returns and changes nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st13_idle_steps_test {

constexpr uint32_t kLanding = 0x80107A38;
constexpr uint32_t kFight = 0x80107C48;
constexpr uint32_t kExit = 0x801150F4;
constexpr uint32_t kZoneWork = 0x800BF118 + 80 * 3;  // slot 3 of the 80-byte pool
constexpr uint32_t kEve = 0x800A2D08 + 36 * 2;       // slot 2 of the event pool
constexpr uint32_t kZoneRecord = 0x80150000;         // a record of the zone list

class St13IdleStepsTest : public port_test::StageLibraryTest {
 protected:
  St13IdleStepsTest() : StageLibraryTest({&q5_st13::kModule}) { load(&q5_st13::kModule); }
};

// The landing handler (steps 0 and 1 on +10) and the fight's (0 to 2)
// return on any other step; the exit (states 0 to 2 on +8) does nothing
// on any other state.
TEST_F(St13IdleStepsTest, StepsAndStatesOutsideTheListsDoNothing) {
  const struct {
    const char* what;
    uint32_t routine, work, bytes, at, value;
  } cases[] = {
      {"landing, step 2", kLanding, kZoneWork, 80, 10, 2},
      {"landing, step 255", kLanding, kZoneWork, 80, 10, 255},
      {"fight, step 3", kFight, kZoneWork, 80, 10, 3},
      {"fight, step 128", kFight, kZoneWork, 80, 10, 128},
      {"exit, state 3", kExit, kEve, 36, 8, 3},
      {"exit, state 255", kExit, kEve, 36, 8, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_unchanged(
        c.work, c.bytes, [&] { poke8(c.work + c.at, c.value); }, {},
        [&] {
          // The handlers take the work, the entered zone record and 0.
          if (c.routine == kExit)
            call(c.routine, c.work);
          else
            call(c.routine, c.work, kZoneRecord, 0);
        });
  }
}

}  // namespace st13_idle_steps_test
