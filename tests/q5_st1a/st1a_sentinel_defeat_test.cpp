// The sentinel's defeat: the pale fog and the music fade at entry, the
// release of the sentinel, its part works and live orbs with flag 88 on
// the 64th frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_sentinel_defeat_test {

constexpr uint32_t kDefeat = 0x8011BA74;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kFader = 0x801E4000, kOrbs = 0x801E5000, kParts = 0x801E6000;

class St1aSentinelDefeatTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelDefeatTest() {
    // The fader, the orbs and the parts: 268-byte works outside the pools,
    // the orbs and the parts reached through the sentinel's words.
    declare_work(kFader, 268);
    for (uint32_t k = 0; k < 2; ++k) also_writes(kOrbs + 268 * k, 268);
    for (uint32_t k = 0; k < 3; ++k) also_writes(kParts + 268 * k, 268);
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    poke8(kWork + 2, 4);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 16, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 10, 7);
    record({"func_8002FEA4", "func_8003187C", "func_800318D8", "func_8001D854"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (fader) as_allocated(fader, true);
      return fader;
    });
  }
  // The fog fader over the allocator's header: flags 1, class 51 subtype
  // 253, none of its 60 frames done, from far colour (0, 16, 16) and near
  // distance 1280 to (200, 200, 200) and 1792.
  std::vector<field_value> pale_fog() {
    return merged({handed(true), {{0, 1, 1}, {2, 1, 51}, {3, 1, 253}, {10, 1, 0}, {11, 1, 60},
                                 {20, 2, 200}, {22, 2, 200}, {24, 2, 200}, {26, 2, 1792},
                                 {44, 2, 0}, {46, 2, 16}, {48, 2, 16}, {50, 2, 1280}}});
  }
  uint32_t fader = kFader;
  // The hover of frame k: the ground under the work, then the move by the
  // wave's high byte k plus the offset toward the hover height.
  std::vector<port_test::expected_call> hover(uint32_t k, int32_t offset) {
    const int32_t wave = int8_t(peek8(0x800BBCF8 + 2 * k + 1));
    return {{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, uint32_t(wave + offset), 0}}};
  }
  // The entry frame's calls before its hover: the fader's work, the music fade.
  std::vector<port_test::expected_call> entry(int32_t offset) {
    std::vector<port_test::expected_call> out = {{"func_80031518", {}}, {"func_8001D854", {16}}};
    for (const auto& c : hover(0, offset)) out.push_back(c);
    return out;
  }
};

TEST_F(St1aSentinelDefeatTest, TheReleaseComesOn64thFrameWithFlag88) {
  fill_pattern(kFader, 268);
  fill_pattern(kOrbs, 268 * 2);
  // Orb A live (class 48), orb B's work has ended.
  poke8(kOrbs, 1);
  poke8(kOrbs + 268, 0);
  poke8(kOrbs + 2, 48);
  poke8(kOrbs + 268 + 2, 48);
  put_words(kWork + 1192, {kOrbs, kOrbs + 268});
  put_words(kWork + 1176, {kParts, 0, kParts + 268, kParts + 536});
  poke16(kWork + 1088, 0x0186);
  poke8(kWork + 172, 9);
  for (uint32_t k = 0; k < 64; ++k) poke16(0x800BBCF8 + 2 * k, uint16_t(int8_t(k % 7 - 3)) << 8 | 0x5A);
  expect_calls(entry(-96));
  expect_effect(kWork, {{10, 1, 1}, {78, 2, uint16_t(-96)}, {172, 1, 0}, {1088, 2, 0x01A6},
                        {1092, 2, 1}, {1096, 2, 7}, {1168, 2, uint16_t(-96)}});
  expect_effect(kFader, pale_fog());
  call(kDefeat, kWork);
  EXPECT_EQ(peek8(kFader + 2), 51u);
  EXPECT_EQ(peek8(kFader + 3), 253u);
  EXPECT_EQ(peek8(kFader + 11), 60u);
  EXPECT_EQ(words(kFader + 20, 2), (std::vector<uint32_t>{0x00C800C8, 0x070000C8}));
  EXPECT_EQ(words(kFader + 44, 2), (std::vector<uint32_t>{0x00100000, 0x05000010}));
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek16(kWork + 1096), 7u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u) << "the entry frame moves too";
  for (uint32_t frame = 1; frame < 63; ++frame) {
    expect_calls(hover(frame, -96));
    expect_effect(kWork, {{1092, 2, frame + 1}});
    call(kDefeat, kWork);
  }
  EXPECT_FALSE(flag(88));
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  // The 64th frame: the live orb let go, the sentinel and its three parts
  // released (the empty part word skipped), the victory's flag.
  std::vector<port_test::expected_call> last = hover(63, -96);
  last.insert(last.end(), {{"func_8003187C", {kWork}}, {"func_800318D8", {kParts}},
                           {"func_800318D8", {kParts + 268}}, {"func_800318D8", {kParts + 536}},
                           {"Sce_flag_on", {88}}});
  expect_calls(last);
  expect_effect(kWork, {{1088, 2, 0x0026}, {1092, 2, 0}});
  expect_effect(kOrbs, 268, {{14, 1, 1}});
  expect_effect(kOrbs + 268, 268, {});
  const uint32_t ended = peek8(kOrbs + 268 + 14);
  call(kDefeat, kWork);
  EXPECT_TRUE(flag(88));
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{kParts, kParts + 268, kParts + 536}));
  EXPECT_EQ(peek8(kOrbs + 14), 1u);
  EXPECT_EQ(peek8(kOrbs + 268 + 14), ended) << "an ended orb is not touched";
  EXPECT_EQ(peek16(kWork + 1088) & 0x0180u, 0u);
  EXPECT_EQ(calls_of("func_8001D854").size(), 1u);
}

// The entry frame: hover height -96, the attack and collision indexes
// cleared; the rise is the wave's high byte plus (ground - 96 - y).
TEST_F(St1aSentinelDefeatTest, TheEntryFrameHoversByTheGroundAndTheWave) {
  fill_pattern(kFader, 268);
  answer_import("func_80048E6C", [](const port_test::import_call&) { return 40u; });
  poke16(0x800BBCF8, 0x0500);  // wave entry 0: high byte 5
  poke16(kWork + 22, 100);
  poke8(kWork + 1170, 2);
  poke8(kWork + 1171, 3);
  expect_calls(entry(40 - 96 - 100));
  expect_effect(kWork, {{10, 1, 1}, {78, 2, uint16_t(40 - 96 - 100)}, {1088, 2, 0x0020},
                        {1092, 2, 1}, {1096, 2, 7}, {1168, 2, uint16_t(-96)}, {1170, 1, 0},
                        {1171, 1, 0}});
  expect_effect(kFader, pale_fog());
  call(kDefeat, kWork);
  EXPECT_EQ(peek_s16(kWork + 1168), -96);
  EXPECT_EQ(bytes(kWork + 1170, 2), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(peek_s16(kWork + 78), 40 - 96 - 100);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], uint32_t(5 + 40 - 96 - 100));
}

// Orb words without their flags are not let go.
TEST_F(St1aSentinelDefeatTest, OrbsWithoutTheirFlagsStayAsTheyAre) {
  fill_pattern(kFader, 268);
  fill_pattern(kOrbs, 268 * 2);
  for (uint32_t k = 0; k < 2; ++k) {
    poke8(kOrbs + 268 * k, 1);
    poke8(kOrbs + 268 * k + 2, 48);
  }
  put_words(kWork + 1192, {kOrbs, kOrbs + 268});
  put_words(kWork + 1176, {kParts, 0, kParts + 268, kParts + 536});
  poke16(kWork + 1088, 0x0006);
  calls_not_stated("64 frames of the defeat, whose single frames the first case states");
  effects_not_stated("64 frames of the defeat, whose single frames the first case states");
  const std::vector<uint8_t> orbs = bytes(kOrbs, 268 * 2);
  for (int frame = 0; frame < 64; ++frame) call(kDefeat, kWork);
  EXPECT_TRUE(flag(88));
  EXPECT_EQ(bytes(kOrbs, 268 * 2), orbs) << "neither orb is let go";
}

TEST_F(St1aSentinelDefeatTest, WithoutAFreeWorkTheFogStays) {
  fader = 0;
  expect_calls(entry(-96));
  expect_effect(kWork, {{10, 1, 1}, {78, 2, uint16_t(-96)}, {1088, 2, 0x0020}, {1092, 2, 1},
                        {1096, 2, 7}, {1168, 2, uint16_t(-96)}});
  call(kDefeat, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
}

}  // namespace st1a_sentinel_defeat_test
