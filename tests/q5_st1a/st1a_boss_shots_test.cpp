// The arena boss's ground shots and held shot: shots on the floor on even
// key frames 2 to 10 only, one a frame, aimed along the boss-to-part line;
// the held projectile's set-up and its release on every frame of key frame
// 9; the climb back that ends the ground shots.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_boss_shots_test {

constexpr uint32_t kGroundShots = 0x8011DA38, kHeldShot = 0x8011DCD8;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kShots = 0x801E5000;

class St1aBossShotsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossShotsTest() {
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    answer_import("func_80031518", [this](const port_test::import_call&) {
      return free_works ? kShots + 268 * made++ : 0u;
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      normals.push_back({peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8)});
      return 0u;
    });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  std::vector<std::vector<uint32_t>> normals;
  uint32_t made = 0;
  bool free_works = true;
};

TEST_F(St1aBossShotsTest, GroundShotsLieOnTheFloorOnEvenKeyFrames) {
  fill(kShots, 268 * 8, 0);
  poke16(kWork + 20, 100);
  poke16(kWork + 24, 1000);
  put_words(kWork + 384 + 8 * 11, {0xFF380190, 0x0000044C});  // (400, -200, 1100)
  const struct {
    uint32_t key;
    uint32_t shots;
    std::vector<uint32_t> sounds;
  } frames[] = {{1, 0, {}}, {2, 1, {499}}, {2, 1, {499}}, {3, 0, {}},
                {10, 1, {}}, {11, 0, {}}, {12, 0, {}}};
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.key);
    import_calls.clear();
    const uint32_t before = made;
    poke8(kWork + 10, 3);
    poke8(kWork + 164, fr.key);
    call(kGroundShots, kWork);
    EXPECT_EQ(made - before, fr.shots);
    EXPECT_EQ(sound_ids(), fr.sounds);
  }
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(peek8(kShots + 2), 50u);
  EXPECT_EQ(peek8(kShots + 3), 3u);
  EXPECT_EQ(peek_s16(kShots + 20), 400);
  EXPECT_EQ(peek_s16(kShots + 22), -2);
  EXPECT_EQ(peek_s16(kShots + 24), 1100);
  EXPECT_EQ(normals[0], (std::vector<uint32_t>{300, 0, 100}));
}

TEST_F(St1aBossShotsTest, TheGroundShotsEndAtTheHoverHeight) {
  poke8(kWork + 9, 4);
  poke8(kWork + 10, 5);
  poke16(kWork + 22, 0xFFE2);  // -30
  int frames = 0;
  while (peek8(kWork + 9) == 4 && frames < 20) {
    call(kGroundShots, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 5) << "-35, -40, -45, -50, then -51";
  EXPECT_EQ(peek_s16(kWork + 22), -51);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

TEST_F(St1aBossShotsTest, TheHeldShotIsReleasedOnEveryFrameOfKeyFrame9) {
  fill(kShots, 268, 0);
  poke8(kWork + 10, 1);
  call(kHeldShot, kWork);
  EXPECT_EQ(peek32(kWork + 1304), kShots);
  EXPECT_EQ(peek8(kShots + 2), 51u);
  EXPECT_EQ(peek8(kShots + 3), 1u);
  EXPECT_EQ(peek32(kShots + 212), kWork);
  EXPECT_EQ(peek32(kShots + 184), 0x800B5558u);
  EXPECT_EQ(peek32(kWork + 1240), (15u << 16) | 1);

  poke8(kWork + 10, 3);
  for (uint32_t key : {8u, 9u, 9u}) {
    import_calls.clear();
    poke8(kShots + 12, 0);
    poke8(kWork + 164, key);
    call(kHeldShot, kWork);
    EXPECT_EQ(peek8(kShots + 12), key == 9 ? 1u : 0u);
    EXPECT_EQ(sound_ids(), key == 9 ? std::vector<uint32_t>{509} : std::vector<uint32_t>{});
  }
}

TEST_F(St1aBossShotsTest, AHeldShotWithoutAFreeWorkReleasesNothing) {
  free_works = false;
  poke32(kWork + 1304, kShots);
  poke8(kWork + 10, 1);
  call(kHeldShot, kWork);
  EXPECT_EQ(peek32(kWork + 1304), 0u);
  fill(kShots, 268, 0);
  poke8(kWork + 10, 3);
  poke8(kWork + 164, 9);
  call(kHeldShot, kWork);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{509});
  EXPECT_EQ(peek8(kShots + 12), 0u) << "the old projectile is not released";
}

}  // namespace st1a_boss_shots_test
