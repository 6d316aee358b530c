// Stage 19's fourth cast actor: its set-up once at step 0, both channels
// on one script, cues on exact frames, and the main routine's state call
// and 42 x 64 face step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_d_test {

constexpr uint32_t kWork = 0x800A8000;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kMain = 0x80114CC0, kSetup = 0x80114DAC, kCues = 0x80114E60;
constexpr uint32_t kScripts = 0x80119E68;
constexpr uint32_t kStepFrame = 0x800C4C58;

class St19CastDTest : public st19_fixture::St19Test {
 protected:
  St19CastDTest() {
    declare_work(kWork, 1444);  // a 1444-byte work with its face block, outside the pools
    // The actor as the event's cast spawn makes it of the work the pool
    // hands out, over what its record held (the pattern): class 3, off the
    // origin.
    fill_pattern(kWork, 1444);
    as_cast_spawned(kWork, 3, 0, 340, -25, -610, 600);
    record({"func_800322A8", "func_8002F9C4", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002D404", "func_8002D320"});
    for (uint32_t n = 0; n < 9; ++n) poke32(kScripts + 4 * n, 0x8011D000 + 16 * n);
  }
  std::vector<uint32_t> scripts() { return words(kBlock + 12, 2); }
  std::vector<uint32_t> anims() { return args_of("func_800322A8", 1); }
  // The face block after script `s` started on both channels: cells 0,
  // shown cells -1, indexes 0, both script words s.
  static std::vector<field_value> started(uint32_t s) {
    return {{1248, 2, 0}, {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0},
            {1256, 2, 0xFFFF}, {1258, 2, 0}, {1260, 4, s}, {1264, 4, s}};
  }
};

TEST_F(St19CastDTest, SetUpOnceAtStep0StartsAnimation1AndScript1OnBothChannels) {
  poke8(kWork + 10, 2);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSetup, kWork);
  EXPECT_TRUE(import_calls.empty());
  poke8(kWork + 10, 0);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 1, 0}}});
  // Drawn (bit 1 over the spawn's in-use bit).
  std::vector<field_value> effect = {{0, 1, 3},      {9, 1, 1},      {10, 1, 1},     {13, 1, 0},
                                     {84, 4, 0x04000000}, {88, 2, 0},  {344, 2, 512},  {346, 2, 512},
                                     {348, 2, 512},  {350, 2, 0x4210}};
  for (const auto& f : started(0x8011D010)) effect.push_back(f);
  expect_effect(kWork, effect);
  call(kSetup, kWork);
  EXPECT_EQ(peek32(kWork + 84), 0x04000000u);
  EXPECT_EQ(peek8(kWork + 0), 0x03u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(anims(), std::vector<uint32_t>{1});
  EXPECT_EQ(scripts(), (std::vector<uint32_t>{0x8011D010, 0x8011D010}));
  EXPECT_EQ(bytes(kWork + 9, 2), (std::vector<uint8_t>{1, 1}));
}

TEST_F(St19CastDTest, CuesFireOnTheirExactFrames) {
  const struct {
    uint32_t t;
    std::vector<uint32_t> anims;
    uint32_t script;  // 0: unchanged
  } cases[] = {{186, {2}, 4}, {185, {}, 0}, {260, {3}, 6}, {532, {}, 8}, {600, {5}, 0}, {601, {}, 0}};
  poke8(kWork + 10, 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    import_calls.clear();
    put_words(kBlock + 12, {0, 0});
    poke32(kStepFrame, c.t);
    std::vector<port_test::expected_call> expected;
    for (uint32_t n : c.anims) expected.push_back({"func_800322A8", {kWork, n, 0}});
    expect_calls(expected);
    expect_effect(kWork, c.script ? started(0x8011D000 + 16 * c.script) : std::vector<field_value>{});
    call(kCues, kWork);
    EXPECT_EQ(anims(), c.anims);
    const uint32_t s = c.script ? 0x8011D000 + 16 * c.script : 0;
    EXPECT_EQ(scripts(), (std::vector<uint32_t>{s, s}));
  }
}

TEST_F(St19CastDTest, MainCallsTheStateThenStepsTheFaceOnThe42x64Grid) {
  poke8(kWork + 9, 1);
  poke32(0x80119D68 + 4, 0x801E0000);
  put_halves(0x8011D100, {3, 0x3FFF});
  put_halves(kBlock, {0, -1, 0, 0, -1, 0});
  put_words(kBlock + 12, {0x8011D100, 0x8011D100});
  poke8(kWork + 13, 1);
  poke32(kWork + 136, 0x80170400);  // the model data the face edits go to
  expect_calls({{0x801E0000u, {kWork, 0, 0}},
                {"func_80033A28", {kWork}},
                {"func_8003346C", {kWork}},
                {"func_8002D404", {3, 42, 64, 6}},
                {"func_8002D320", {0x80170400, 0x00110010, 0}},
                {"func_8002D404", {3, 42, 64, 6}},
                {"func_8002D320", {0x80170400, 0x00130012, 0}}});
  // The history; both channels hold on cell 3 (index 0) and show it.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                               {{1248, 2, 3}, {1250, 2, 3}, {1252, 2, 0}, {1254, 2, 3}, {1256, 2, 3}, {1258, 2, 0}}}));
  call(kMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0000});
  EXPECT_EQ(address_calls[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_80032488").size(), 0u) << "held";
  EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x00110010, 0x00130012}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{42, 42}));
  EXPECT_EQ(args_of("func_8002D404", 0), (std::vector<uint32_t>{3, 3}));
}

}  // namespace st19_cast_d_test
