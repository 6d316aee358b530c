// More cues of the scene actors: the crowd's flicker, pose and animation
// cues, the spark actor's first frame, the hovering actor's bob cues, the
// scene actor's turns and actor 5's shadow.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_actors_fixture.h"

namespace st1a_actor_cues_test {

using st1a_scene_actors_fixture::kEventState;
using st1a_scene_actors_fixture::kScripts;
using st1a_scene_actors_fixture::kWork;
using std::pair;
using std::vector;

constexpr uint32_t kFlicker = 0x8010C8A0;
constexpr uint32_t kPoseCue = 0x8010C688, kAnimCue = 0x8010C784;

class St1aActorCuesTest : public st1a_scene_actors_fixture::St1aSceneActorsTest {
 protected:
  using starts_t = vector<pair<uint32_t, uint32_t>>;
  uint32_t block_script(uint32_t offset) { return (peek32(kWork + offset) - kScripts) / 64; }
};

TEST_F(St1aActorCuesTest, CrowdFlickerAlternatesRestsAndFlickersAgain) {
  vector<uint32_t> randoms{0x23, 0x45};
  answer_import("rand", [&](const port_test::import_call&) {
    const uint32_t r = randoms.front();
    randoms.erase(randoms.begin());
    return r;
  });
  poke8(kWork + 14, 2);
  poke8(kWork + 252, 12);
  call(kFlicker, kWork);
  EXPECT_EQ(peek8(kWork + 252), 11u);
  call(kFlicker, kWork);  // count 1: no change
  EXPECT_EQ(peek8(kWork + 252), 11u);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  call(kFlicker, kWork);  // flicker time out: rest (0x23 & 15) + 15
  EXPECT_EQ(peek8(kWork + 13), 18u);
  poke8(kWork + 13, 1);
  call(kFlicker, kWork);  // rest ends: flicker (0x45 & 31) + 30
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 14), 35u);
  EXPECT_EQ(peek8(kWork + 252), 11u);
  EXPECT_EQ(peek8(kWork + 15), 2u);
}

TEST_F(St1aActorCuesTest, CrowdPoseCueStartsAnimation20AndLateCell15) {
  poke8(kWork + 8, 2);
  poke16(kWork + 840, 9);
  timeline(7, 1);
  call(kPoseCue, kWork, kEventState, kWork + 840);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 172), 20u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  timeline(19, 5);
  call(kPoseCue, kWork, kEventState, kWork + 840);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 252), 15u);
}

TEST_F(St1aActorCuesTest, CrowdAnimCueFollowsCuts27And29) {
  poke8(kWork + 8, 1);
  struct row {
    uint32_t cut;
    int32_t timer;
    uint32_t stage, anim;
  };
  const row rows[] = {
      {27, 150, 2, 8},
      {28, 1, 2, 8},     // stage 2 waits
      {27, 230, 2, 19},  // 230 of cut 27: animation 19 within the stage
      {29, 1, 3, 0},
      {29, 205, 4, 8},
  };
  for (const row& r : rows) {
    timeline(r.cut, r.timer);
    call(kAnimCue, kWork, kEventState, kWork + 840);
    EXPECT_EQ(peek8(kWork + 8), r.stage) << r.cut << " " << r.timer;
    EXPECT_EQ(peek8(kWork + 172), r.anim) << r.cut << " " << r.timer;
  }
  poke8(kWork + 167, 255);
  call(kAnimCue, kWork, kEventState, kWork + 840);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
}

TEST_F(St1aActorCuesTest, SparkActorFirstFrameStartsScripts1AndAnimation0) {
  put_words(0x80131F80, {0x801115A0, 0x80111658});
  script(0x801320F0, 1, 1, {6, 126});
  script(0x80132100, 1, 2, {2, 3, 126});
  call(0x8011146C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork), 2u);
  EXPECT_EQ(peek8(kWork + 858), 1u);
  EXPECT_EQ(cells(), (vector<uint32_t>{6, 3}));
  EXPECT_EQ(parts(), (vector<uint32_t>{0x00050004, 0x00070006}));
  EXPECT_EQ(starts(), (starts_t{{0, 0}}));
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>{38});
}

TEST_F(St1aActorCuesTest, SparkActorHoldsTheFirstFrameOfAnimation3InCuts9And10) {
  put_words(0x80131F80, {0x801115A0, 0x80111658});
  for (uint32_t n = 0; n < 12; ++n) poke32(0x80132100 + 4 * n, kScripts + 64 * n);
  for (uint32_t n = 0; n < 4; ++n) poke32(0x801320F0 + 4 * n, kScripts + 64 * n);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 172, 2);
  timeline(9, 1);
  call(0x8011146C, kWork);  // anim 3, B 2, sub-state 3
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(block_script(848), 2u);
  timeline(9, 10);
  call(0x8011146C, kWork);
  timeline(10, 1);
  call(0x8011146C, kWork);  // B 2, sub-state 4, still held
  timeline(10, 17);
  call(0x8011146C, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(block_script(848), 11u);
  EXPECT_EQ(starts(), (starts_t(4, {3, 0})));
  EXPECT_EQ(ticks(), 0u);
}

TEST_F(St1aActorCuesTest, HoverBobRoutinesStartTheirScriptsOnTheirFrames) {
  record({"rsin"});
  for (uint32_t n = 0; n < 6; ++n) {
    poke32(0x80132164 + 4 * n, kScripts + 64 * n);
    poke32(0x801321B8 + 4 * n, kScripts + 64 * n);
  }
  struct row {
    uint32_t routine;
    int32_t timer;
    uint32_t a, b;
    size_t starts;
  };
  const row rows[] = {
      {0x801121AC, 1, 0, 0, 1},  // bob_a: animation 0 starts, B 0 and A 0
      {0x801121AC, 60, 9, 4, 0},
      {0x801121AC, 170, 9, 0, 0},
      {0x80112284, 1, 0, 4, 0},  // bob_b: B 4 and A 0
      {0x80112284, 140, 9, 0, 0},
      {0x80112284, 320, 9, 4, 0},
  };
  for (const row& r : rows) {
    forget_calls();
    put_words(kWork + 840, {kScripts + 64 * 9, kScripts + 64 * 9});
    timeline(5, r.timer);
    call(r.routine, kWork, kWork + 840);
    EXPECT_EQ(block_script(840), r.a) << r.timer;
    EXPECT_EQ(block_script(844), r.b) << r.timer;
    EXPECT_EQ(starts().size(), r.starts) << r.timer;
    EXPECT_EQ(ticks(), 1 - r.starts) << r.timer;
  }
}

TEST_F(St1aActorCuesTest, SceneActorTurnsAtTheStartsOfCuts18To23) {
  put_words(0x80132C30, {0x80118560, 0x80118638, 0x801190BC});
  // Table A has 11 words before table B.
  for (uint32_t n = 0; n < 11; ++n) poke32(0x80132D38 + 4 * n, kScripts + 64 * n);
  for (uint32_t n = 0; n < 15; ++n) poke32(0x80132D64 + 4 * n, kScripts + 64 * n);
  struct row {
    uint32_t step, cut;
    uint32_t heading, anim, a, b;
  };
  const row rows[] = {
      {8, 18, 256, 4, 4, 4},
      {10, 21, 1024, 4, 4, 8},
      {11, 23, 0, 8, 1, 1},
  };
  for (const row& r : rows) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, r.step);
    poke16(kWork + 86, 77);
    poke16(kWork + 1250, 5);
    timeline(r.cut, 1);
    call(0x80118638, kWork, kEventState, kWork + 1248);
    EXPECT_EQ(peek8(kWork + 9), r.step + 1) << r.step;
    EXPECT_EQ(peek16(kWork + 86), r.heading) << r.step;
    EXPECT_EQ(peek8(kWork + 172), r.anim) << r.step;
    EXPECT_EQ(peek16(kWork + 1250), 0u) << r.step;
    EXPECT_EQ(block_script(1252), r.a) << r.step;
    EXPECT_EQ(block_script(1256), r.b) << r.step;
  }
}

TEST_F(St1aActorCuesTest, Actor5CastsItsShadowFromCut2) {
  put_words(0x80132870, {0x80115A90, 0x80115B48});
  for (uint32_t n = 0; n < 16; ++n) {
    poke32(0x80132A58 + 4 * n, kScripts + 64 * n);
    poke32(0x80132A98 + 4 * n, kScripts + 64 * n);
  }
  timeline(0, 0);
  call(0x80115970, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(starts(), (starts_t{{1, 0}}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
  poke8(kWork + 9, 2);
  timeline(2, 1);
  call(0x80115970, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), vector<uint32_t>{64});
  EXPECT_EQ(args_of("func_8002D404", 1), (vector<uint32_t>{42, 42}));
  EXPECT_EQ(args_of("func_8002D404", 2), (vector<uint32_t>{64, 64}));
}

}  // namespace st1a_actor_cues_test
