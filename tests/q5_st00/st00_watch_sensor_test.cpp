// Stage 00's leaper glancing about in its wary watch, and the emerger's
// act with its sensor test on and the player in the zone.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st00_watch_sensor_test {

constexpr uint32_t kLeaperWary = 0x801053B8;
constexpr uint32_t kEmergerAct = 0x80106584;
constexpr uint32_t kEmergerSubStates = 0x8011C00C;
constexpr uint32_t kStub = 0x801E0000;             // the test's behaviour routines
constexpr uint32_t kWork = 0x8009F108 + 3 * 960;  // slot 3 of the 960-byte pool

class St00WatchSensorTest : public port_test::StageLibraryTest {
 protected:
  St00WatchSensorTest() : StageLibraryTest({&q5_st00::kModule}) { load(&q5_st00::kModule); }
};

// Step 3 of the watch with its timer +844 run out and glances +846 left:
// one glance is counted off, the animation +172 switches between 14 and 15
// and the timer takes (random & 7) + 7 from the frame's random word +842.
TEST_F(St00WatchSensorTest, TheWaryLeaperGlancesWhileGlancesAreLeft) {
  const struct {
    uint8_t anim;
    int16_t glances;
    uint16_t random;
    int16_t timer_after;
  } cases[] = {
      {14, 1, 0x0000, 7},
      {15, 2, 0x1235, 12},
      {14, 9, 0xFFFF, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "glances " << c.glances << ", random " << c.random);
    fill_pattern(kWork, 960);
    poke8(kWork + 9, 3);
    poke8(kWork + 10, 3);
    poke8(kWork + 172, c.anim);
    poke16(kWork + 842, c.random);
    poke16(kWork + 844, 0);
    poke16(kWork + 846, uint16_t(c.glances));
    expect_effect(kWork, {{172, 1, uint32_t(c.anim ^ 1)},
                          {844, 2, uint16_t(c.timer_after)},
                          {846, 2, uint16_t(c.glances - 1)}});
    expect_calls({});
    call(kLeaperWary, kWork);
  }
}

// With the sensor test on (flag 0x0040) and the zone test reporting the
// player, the act sets the sensor result 0x0010, runs the behaviour's
// routine and counts the accumulator +850 down; undamageable and not
// finished, it does no more.
TEST_F(St00WatchSensorTest, TheEmergersSensorReportsThePlayer) {
  for (uint32_t k = 0; k < 2; ++k) poke32(kEmergerSubStates + 4 * k, kStub + 16 * k);
  answer_import("func_8003648C", [](const port_test::import_call&) { return 1u; });
  for (uint32_t sub : {0u, 1u}) {
    SCOPED_TRACE(sub);
    fill_pattern(kWork, 960);
    poke8(kWork + 9, sub);
    poke16(kWork + 840, 0x0040);
    poke16(kWork + 850, 5);
    expect_effect(kWork, {{840, 2, 0x0050}, {850, 2, 4}});
    expect_calls({{"func_8003648C", {kWork + 876, kWork}}, {kStub + 16 * sub, {kWork}}});
    call(kEmergerAct, kWork);
  }
}

}  // namespace st00_watch_sensor_test
