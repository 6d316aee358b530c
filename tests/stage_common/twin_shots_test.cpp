// The twin shots and facing test, on stage 05's and stage 0B's copies: the
// two shots' launch points and speeds, the firing sound with a short pool,
// and the unwrapped window of the facing test.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace twin_shots_test {

// A copy's two rows: the shots and the facing test.
struct shots_copy {
  const char* name;
  const port::module_def* module;
  uint32_t fire, facing;
};
void PrintTo(const shots_copy& c, std::ostream* os) { *os << c.name; }
const shots_copy kCopies[] = {
    {"q5_st05", &q5_st05::kModule, 0x8011986C, 0x80119D90},
    {"q5_st0b", &q5_st0b::kModule, 0x8010D6AC, 0x8010DB7C},
};
constexpr uint32_t kObj = 0x8009F108;
constexpr uint32_t kShotA = 0x8009CF88;
constexpr uint32_t kShotB = 0x8009D094;

class TwinShotsTest : public port_test::StageLibraryTest,
                      public testing::WithParamInterface<shots_copy> {
 protected:
  TwinShotsTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st0b::kModule}),
        kFire(GetParam().fire),
        kFacing(GetParam().facing) {
    load(GetParam().module);
    answer_import("func_80031518", [this](const port_test::import_call&) {
      const uint32_t v = works.empty() ? 0 : works.front();
      if (!works.empty()) works.pop_front();
      if (v) as_allocated(v, true);  // as the pool's allocator hands it out
      return v;
    });
    // The step along the facing: the flight (speed 1536) 95.5 units along
    // x and -0.5 along z; a launch offset (200, 400, +-72) as 16.16 words
    // with the side in x.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      if (c.args[2] == 1536) {
        poke32(c.args[0], 0x5F8000);
        poke32(c.args[0] + 4, 0);
        poke32(c.args[0] + 8, uint32_t(-0x8000));
      } else {
        poke32(c.args[0], uint32_t(int32_t(c.args[4]) * 4096));
        poke32(c.args[0] + 4, 0x1900000);
        poke32(c.args[0] + 8, 0xC80000);
      }
      return 0u;
    });
    answer_import("Sound_call2", [](const port_test::import_call&) { return 0u; });
    // The object and the free shot slots as the last works left them (the
    // kit's pattern).
    fill_pattern(kObj, 960);
    poke32(kObj + 28, 0x10000 * 1000);
    poke32(kObj + 32, 0x10000 * -50 + 0x8000);
    poke32(kObj + 36, 0x10000 * 3000);
    poke16(kObj + 86, 0x345);
    fill_pattern(kShotA, 268);
    fill_pattern(kShotB, 268);
  }

  using calls = std::vector<port_test::expected_call>;
  // The flight vector along the facing 0x345 (speed 1536) to whole units,
  // then each shot's allocation and, when given, its launch offset (side
  // +-1152) and its place in whole units; the sound at the last one made.
  calls fire_calls(uint32_t first, uint32_t second) const {
    calls out = {{"func_80030058", {port_test::any_word, 0x345, 1536, 0, 0}},
                 {"func_80030150", {port_test::any_word, port_test::any_word}}};
    uint32_t last = 0;
    for (const auto& [shot, side] : {std::pair<uint32_t, int32_t>{first, 1152},
                                     std::pair<uint32_t, int32_t>{second, -1152}}) {
      out.push_back({"func_80031518", {}});
      if (shot == 0) continue;
      out.push_back({"func_80030058", {port_test::any_word, 0x345, 3200, 6400, uint32_t(side)}});
      out.push_back({"func_80030150", {shot + 28, shot + 20}});
      last = shot;
    }
    if (last != 0) out.push_back({"Sound_call2", {208, last + 20}});
    return out;
  }
  // A shot 200 ahead, 400 below and `side` across: alive, class 1, routine
  // 0, +15 36, its 16.16 place and whole units, 96 x 256 along x, 0 along z
  // (-0.5 rounds up), 0x6000 downwards.
  void expect_shot(uint32_t shot, int32_t side) {
    // Over the allocator's header words (class and subtype 0, run flags 3,
    // the words +8, +12, +16, +116 and +120 cleared).
    expect_effect(shot, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                                 {116, 4, 0}, {120, 4, 0}},
                                {{0, 1, 3},
                         {2, 1, 1},
                         {4, 1, 0},
                         {15, 1, 36},
                         {20, 2, uint32_t(1000 + side)},
                         {22, 2, 351},
                         {24, 2, 3200},
                         {28, 4, uint32_t(0x10000 * (1000 + side))},
                         {32, 4, 0x10000 * 350 + 0x8000},
                         {36, 4, 0x10000 * 3200},
                         {68, 2, 96 * 256},
                         {70, 2, 0x6000},
                         {72, 2, 0},
                         {74, 2, 0},
                         {76, 4, 0},
                         {80, 2, 0}}}));
  }

  const uint32_t kFire, kFacing;
  std::deque<uint32_t> works;
};

// Both shots: alive, class 1, routine 0, +15 36, launched 200 ahead, 400
// below and 72 to each side of the object, flying 96 x 256 along x, 0 along
// z (-0.5 rounds up) and 0x6000 downwards; the sound at the second.
TEST_P(TwinShotsTest, TwoShotsLeaveAheadAndBelowOnEitherSide) {
  works = {kShotA, kShotB};
  expect_calls(fire_calls(kShotA, kShotB));
  expect_effect(kObj, {});
  expect_shot(kShotA, 72);
  expect_shot(kShotB, -72);
  call(kFire, kObj);
  const struct {
    uint32_t shot;
    int32_t side;
  } shots[] = {{kShotA, 72}, {kShotB, -72}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.side);
    EXPECT_EQ(peek8(s.shot + 0), 3u);
    EXPECT_EQ(peek8(s.shot + 2), 1u);
    EXPECT_EQ(peek8(s.shot + 4), 0u);
    EXPECT_EQ(peek8(s.shot + 15), 36u);
    EXPECT_EQ(int32_t(peek32(s.shot + 28)), 0x10000 * (1000 + s.side));
    EXPECT_EQ(int32_t(peek32(s.shot + 32)), 0x10000 * 350 + 0x8000);
    EXPECT_EQ(int32_t(peek32(s.shot + 36)), 0x10000 * 3200);
    EXPECT_EQ(peek_s16(s.shot + 20), 1000 + s.side);
    EXPECT_EQ(peek_s16(s.shot + 22), 351);
    EXPECT_EQ(peek_s16(s.shot + 24), 3200);
    EXPECT_EQ(peek16(s.shot + 68), 96u * 256);
    EXPECT_EQ(peek16(s.shot + 70), 0x6000u);
    EXPECT_EQ(peek16(s.shot + 72), 0u);
    EXPECT_EQ(peek16(s.shot + 74), 0u);
    EXPECT_EQ(peek32(s.shot + 76), 0u);
    EXPECT_EQ(peek16(s.shot + 80), 0u);
  }
  const auto steps = calls_of("func_80030058");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].args[1], 0x345u);
  EXPECT_EQ((std::vector<uint32_t>{steps[1].args[1], steps[1].args[2], steps[1].args[3],
                                   steps[1].args[4]}),
            (std::vector<uint32_t>{0x345, 3200, 6400, 1152}));
  EXPECT_EQ(steps[2].args[4], uint32_t(-1152));
  const auto sounds = calls_of("Sound_call2");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].args[0], 208u);
  EXPECT_EQ(sounds[0].args[1], kShotB + 20);
}

// A short pool: the sound plays at the one shot made (on either side);
// with none, no sound.
TEST_P(TwinShotsTest, AShortPoolGivesFewerShotsAndTheSoundAtTheLastOne) {
  const struct {
    uint32_t first, second, sound_at;
    int32_t x;
  } cases[] = {{kShotA, 0, kShotA + 20, 1072}, {0, kShotA, kShotA + 20, 928}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound_at);
    import_calls.clear();
    fill_pattern(kShotA, 268);
    works = {c.first, c.second};
    expect_calls(fire_calls(c.first, c.second));
    expect_effect(kObj, {});
    if (c.sound_at != 0) expect_shot(kShotA, c.x - 1000);
    call(kFire, kObj);
    const auto sounds = calls_of("Sound_call2");
    if (c.sound_at == 0) {
      EXPECT_TRUE(sounds.empty());
      EXPECT_TRUE(pattern_except(kShotA, 268, {})) << "no shot made";
      continue;
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args[1], c.sound_at);
    EXPECT_EQ(peek_s16(kShotA + 20), c.x);
  }
}

// The facing against the heading to the player (from the object's 16.16
// position to the player's): within 79 either side is 1, 80 is 0, and the
// difference is not wrapped (4090 against 10 is far).
TEST_P(TwinShotsTest, TheFacingTestDoesNotWrap) {
  uint32_t heading = 0;
  answer_import("func_800310CC", [&heading](const port_test::import_call&) { return heading; });
  const struct {
    uint32_t facing, heading, result;
  } cases[] = {{179, 100, 1}, {21, 100, 1}, {180, 100, 0}, {20, 100, 0},
               {4090, 10, 0}, {0xFFFF, 50, 1}, {0xFFFF, 79, 0}, {10, 4090, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.facing << " vs " << c.heading);
    import_calls.clear();
    poke16(kObj + 86, c.facing);
    heading = c.heading;
    expect_calls({{"func_800310CC", {kObj + 28, 0x800B51CC}}});
    expect_effect(kObj, {});
    EXPECT_EQ(call(kFacing, kObj), c.result);
    const auto h = calls_of("func_800310CC");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].args[0], kObj + 28);
    EXPECT_EQ(h[0].args[1], 0x800B51CCu);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, TwinShotsTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shots_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace twin_shots_test
