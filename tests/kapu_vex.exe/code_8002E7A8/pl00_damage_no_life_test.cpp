// The damage step of a player already out of life while the gauge is idle:
// no life is taken; the down flag is raised once the HUD's countdown has run
// out, lighting the idle gauge with its timer.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_damage_no_life_test {

namespace {

using namespace kapu;
using port_test::kPl0;

constexpr uint32_t kDamageAt = 0x8004174C;
constexpr uint32_t kHudCountdown = 0x800BBD94;
constexpr uint32_t kHudGauge = 0x800BBD85;
constexpr uint32_t kHudTimer = 0x800BBD81;
constexpr uint32_t kHudDown = 0x800BBD87;

class Pl00DamageNoLifeTest : public port_test::Pl00Test {
 protected:
  Pl00DamageNoLifeTest() {
    answer_import("rand", [](const port_test::import_call&) { return 0x100u; });
  }
};

TEST_F(Pl00DamageNoLifeTest, OutOfLifeTheDownFlagWaitsForTheCountdown) {
  struct {
    const char* what;
    int32_t countdown;
    uint32_t down, gauge, timer;
  } const cases[] = {
      {"the countdown over", 0, 1, 2, 28},
      {"the countdown below 0", -3, 1, 2, 28},
      {"the countdown running", 5, 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pl().set(kPl00Life, 0);
    pl().set(kPl00Damage, 3);
    pl().set(kPl00Heading, 1000);
    pl().set(kPl00HitDirU, 3);
    poke16(kHudCountdown, uint16_t(c.countdown));
    poke8(kHudGauge, 0);
    poke8(kHudTimer, 9);
    poke8(kHudDown, 0);
    pl().set(kPl00HitFlags, 10);
    call(kDamageAt, kPl0);
    EXPECT_EQ(pl().get(kPl00Life), 0);
    EXPECT_EQ(peek8(kPl0 + 115), 3u) << "no damage is added";
    EXPECT_EQ(peek8(kHudDown), c.down);
    EXPECT_EQ(peek8(kHudGauge), c.gauge);
    EXPECT_EQ(peek8(kHudTimer), c.timer);
    EXPECT_EQ(peek8(kPl0 + 9), 12u) << "out of life: knocked down";
    EXPECT_EQ(pl().get(kPl00Heading), 1000 + 128);
  }
}

}  // namespace

}  // namespace pl00_damage_no_life_test
