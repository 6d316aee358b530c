// The player's damage step: armour, knock-down and fatal hits, the HUD's
// countdown and down flag, accumulated damage and the stagger limit, the hit
// direction, and the choice between flinch and knock-down.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_damage_test {

namespace {

using namespace kapu;
using port_test::kPl0;

// Hands hit flags to the player's damage step and checks life, accumulated damage, hit direction,
// reaction state and the HUD bytes. Each hit goes through hit(), which stores the flags and runs
// one step; the HUD's gauge, down flag and countdown then decide whether life is lost, while the
// reaction, state 11 for a flinch or 12 for a knock-down, is chosen even when it is not. Life,
// damage and state carry over between hits, so the loops reset the fields their checks rely on.
constexpr uint32_t kDamageAt = 0x8004174C;
constexpr uint32_t kReactSelectAt = 0x80041A44;
constexpr uint32_t kHudCountdown = 0x800BBD94;
constexpr uint32_t kHudGauge = 0x800BBD85;
constexpr uint32_t kHudTimer = 0x800BBD81;
constexpr uint32_t kHudDown = 0x800BBD87;

class Pl00DamageTest : public port_test::Pl00Test {
 protected:
  // The hit direction is preset to 3, so hits in most tests here skip the ratan2 call that works a
  // direction out.
  Pl00DamageTest() {
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
    pl().set(kPl00Life, 50);
    pl().set(kPl00Heading, 1000);
    pl().set(kPl00HitDirU, 3);  // a direction left by an earlier hit
    poke8(kHudGauge, 2);         // the gauge shown: hits cost life
  }
  void hit(uint32_t flags) {
    pl().set(kPl00HitFlags, flags);
    call(kDamageAt, kPl0);
  }
  // Decides which way a hit turns the heading: 0x100 adds 128, and 0 takes 128 off.
  uint32_t rand_value = 0x100;
};

TEST_F(Pl00DamageTest, ArmourReducesTheDamage) {
  const int32_t cases[][2] = {{0, 10}, {2, 5}, {4, 1}, {1, 8}};
  for (const auto& c : cases) {
    pl().set(kPl00Life, 50);
    pl().set(kPl00Armour, uint32_t(c[0]));
    // Accumulated damage must start from 0, as the check below expects it to equal this hit's
    // reduced damage.
    pl().set(kPl00Damage, 0);
    hit(10);
    EXPECT_EQ(pl().get(kPl00Life), 50 - c[1]) << "armour " << c[0];
    EXPECT_EQ(int32_t(pl().get(kPl00Damage)), c[1]);
  }
}

TEST_F(Pl00DamageTest, OnlyDamageOrTheKnockDownBitMakeAHit) {
  pl().set(kPl00Damage, 20);
  pl().set(kPl00Shot, 65);
  // Bit 30 alone is neither damage nor a knock-down, so the step treats this as a frame without a
  // hit and the running shot goes on.
  hit(0x40000000);
  EXPECT_EQ(pl().get(kPl00Life), 50);
  EXPECT_EQ(peek8(kPl0 + 115), 16u) << "no hit: the damage falls by 4";
  EXPECT_EQ(peek8(kPl0 + 372), 65u);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);

  hit(0x41000000);
  EXPECT_EQ(peek8(kPl0 + 9), 12u) << "with bit 24 the player is knocked down";
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
  EXPECT_EQ(peek8(kHudDown), 1u);
  EXPECT_EQ(peek8(kHudGauge), 2u) << "the hit test leaves a lit gauge as it is";
}

TEST_F(Pl00DamageTest, NoLifeIsLostWhileTheCountdownRuns) {
  // The countdown protects life and accumulated damage only; the player still flinches and is
  // still turned.
  poke16(kHudCountdown, 5);
  pl().set(kPl00Damage, 3);
  rand_value = 0;
  hit(10);
  EXPECT_EQ(pl().get(kPl00Life), 50);
  EXPECT_EQ(peek8(kPl0 + 115), 3u);
  EXPECT_EQ(peek8(kPl0 + 9), 11u);
  EXPECT_EQ(pl().get(kPl00Heading), 1000 - 128);
  EXPECT_EQ(peek8(kHudGauge), 2u) << "guarded: the hit test changes nothing";
}

TEST_F(Pl00DamageTest, LifeStopsAtZeroAndRaisesTheDownFlag) {
  poke8(kHudGauge, 0);
  poke8(kHudDown, 1);  // life loss also runs once the down flag is up
  pl().set(kPl00Life, 5);
  // 5 - 8 stops at 0. The damage of 8 is far below the stagger limit, so the knock-down comes from
  // running out of life.
  hit(8);
  EXPECT_EQ(pl().get(kPl00Life), 0);
  EXPECT_EQ(peek8(kHudDown), 1u);
  EXPECT_EQ(peek8(kHudGauge), 2u);
  EXPECT_EQ(peek8(kHudTimer), 28u);
  EXPECT_EQ(peek8(kPl0 + 9), 12u);
  EXPECT_EQ(pl().get(kPl00Heading), 1000 + 128);
}

TEST_F(Pl00DamageTest, TheFirstHitWithAHiddenGaugeOnlyShowsIt) {
  poke8(kHudGauge, 0);
  hit(10);
  EXPECT_EQ(pl().get(kPl00Life), 50);
  EXPECT_EQ(peek8(kHudGauge), 2u) << "the hit test (damage 10) lit the gauge";
  EXPECT_EQ(peek8(kHudTimer), 28u);
  EXPECT_EQ(peek8(kPl0 + 9), 11u);
}

TEST_F(Pl00DamageTest, AccumulatedDamageAboveTheLimitKnocksDown) {
  struct test_case {
    uint32_t stagger, before, damage;
    uint32_t state, sub;
  };
  // The limit is 16 at stagger 0 and 32 at stagger 1, and only a sum above it knocks down. A
  // knock-down by this limit leaves 1 at +10, whereas the one by bit 24 leaves 0. Life goes from
  // 50 to 20 over the rows, so it never causes the knock-down itself.
  const test_case cases[] = {
      {0, 7, 10, 12, 1},   // 17 > 16
      {0, 6, 10, 11, 0},   // 16: still a flinch
      {1, 20, 10, 11, 0},  // limit 32
  };
  for (const test_case& c : cases) {
    pl().set(kPl00StateSub, 0);
    pl().set(kPl00StaggerU, c.stagger);
    pl().set(kPl00Damage, c.before);
    hit(c.damage);
    EXPECT_EQ(peek8(kPl0 + 9), c.state) << c.before;
    EXPECT_EQ(peek8(kPl0 + 10), c.sub) << c.before;
  }
}

TEST_F(Pl00DamageTest, DamageFallsWithoutAHitOutsideTheHitStates) {
  // The fall of 4 must land within 0 to 127: 132 - 4 = 128 becomes 0, 131 - 4 = 127 is kept, and 3
  // - 4 stops at 0. In states 11 and 12 the damage does not fall.
  const uint32_t cases[][3] = {{132, 0, 0}, {131, 0, 127}, {3, 0, 0}, {40, 11, 40}, {40, 12, 40}};
  for (const auto& c : cases) {
    pl().set(kPl00Damage, c[0]);
    pl().set(kPl00State, c[1]);
    hit(0);
    EXPECT_EQ(peek8(kPl0 + 115), c[2]) << c[0] << " in state " << c[1];
  }
}

TEST_F(Pl00DamageTest, AnEarlyFlinchIsNotRestarted) {
  // Sub-states 0 and 1 are kept, while 2 is late enough for the flinch to start again at 0. Life
  // and heading change in all three cases.
  for (uint32_t sub : {0u, 1u, 2u}) {
    pl().set(kPl00State, 11);
    pl().set(kPl00SubState, sub);
    pl().set(kPl00Life, 50);
    pl().set(kPl00Heading, 1000);
    hit(4);
    EXPECT_EQ(pl().get(kPl00Life), 46);
    EXPECT_EQ(pl().get(kPl00Heading), 1128);
    EXPECT_EQ(peek8(kPl0 + 10), sub < 2 ? sub : 0u) << sub;
  }
  // An airborne player is knocked down.
  pl().set(kPl00Airborne, 1);
  // Calls the reaction choice directly, with a damage of 4 that would otherwise only cause a
  // flinch.
  call(kReactSelectAt, kPl0, 4);
  EXPECT_EQ(peek8(kPl0 + 9), 12u);
}

TEST_F(Pl00DamageTest, NothingHappensWhileAnEventRuns) {
  poke8(0x800C4C48, 1);
  pl().set(kPl00Damage, 20);
  hit(10);
  EXPECT_EQ(pl().get(kPl00Life), 50);
  EXPECT_EQ(peek8(kPl0 + 115), 20u);
  // No import is called, so the event check comes before the random turn and the direction.
  EXPECT_TRUE(import_calls.empty());
}

TEST_F(Pl00DamageTest, TheHitDirection) {
  struct test_case {
    const char* what;
    uint32_t preset;
    int32_t ratan;  // the answer for a hit given as a direction
    uint32_t dir_after, param;
    int32_t offset_after;
    uint32_t quadrant_after;
  };
  // The ratan2 answers are written as the wanted angle less half a turn: 1024 - 2048 leaves a head
  // offset of 1024, and 3072 - 2048 leaves -1024, which is 3072 less a full turn. Presets with
  // 0x80 set are acted on and keep that bit.
  const test_case cases[] = {
      {"from a side (2)", 0, 1024 - 2048, 2, 0, 1024, 1},
      {"from the other side (4)", 0, 3072 - 2048, 4, 0, -1024, 3},
      {"preset from behind", 0x81, 0, 0x81, 1, 2048, 0},
      {"preset side 2", 0x82, 0, 0x82, 0, 1024, 1},
      {"an earlier direction stays", 3, 0, 3, 0, 0, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    pl().set(kPl00Heading, 0);
    pl().set(kPl00HeadOffset, 0);
    pl().set(kPl00Quadrant, 0);
    pl().set(kPl00HitDirU, c.preset);
    // With this at 0 the two words at +400 are a direction and reach ratan2 unchanged, as 111 and
    // 222.
    pl().set(kPl00HitSourceIsPoint, 0);
    put_words(kPl0 + 400, {111, 222});
    import_calls.clear();
    answer_import("ratan2", [&](const port_test::import_call&) { return uint32_t(c.ratan); });
    hit(1);
    EXPECT_EQ(peek8(kPl0 + 113), c.dir_after);
    EXPECT_EQ(peek8(kPl0 + 11), c.param);
    EXPECT_EQ(pl().get(kPl00HeadOffset), c.offset_after);
    EXPECT_EQ(peek8(kPl0 + 274), c.quadrant_after);
    if (c.preset == 0) {
      ASSERT_EQ(calls_of("ratan2").size(), 1u);
      EXPECT_EQ(calls_of("ratan2")[0].args[0], 111u);
      EXPECT_EQ(calls_of("ratan2")[0].args[1], 222u);
    }
  }
  // A hit from a point straight ahead along +z of a player facing -z: from
  // behind.
  pl().set(kPl00HitDirU, 0);
  put_pos(kPl0 + 20, 0, 0, 0);
  put_svector(kPl0 + 400, 0, 0, 100);
  // Any non-zero value here makes +400 a position, to be compared with the player's own. The
  // direction found is stored as plain 1, without the 0x80 of a preset.
  pl().set(kPl00HitSourceIsPoint, 100);
  pl().set(kPl00Heading, 0);
  pl().set(kPl00HeadOffset, 0);
  hit(1);
  EXPECT_EQ(peek8(kPl0 + 113), 1u);
  EXPECT_EQ(peek8(kPl0 + 11), 1u);
}

}  // namespace

}  // namespace pl00_damage_test
