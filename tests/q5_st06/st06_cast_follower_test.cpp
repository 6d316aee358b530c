// The cast follower: set up at the first cast member with its matrix
// built once from the scale vector, following it, shaking 8 units either
// way in its draw position, and an empty cast slot left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st06_cast_follower_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 4;  // slot 4 of the 268-byte pool
constexpr uint32_t kMember = 0x8009F108;
constexpr uint32_t kCast0 = 0x800C4C6C;
constexpr uint32_t kDispatch = 0x8011F2B0;
constexpr uint32_t kInit = 0x8011F2EC;
constexpr uint32_t kFollow = 0x8011F3DC;
constexpr uint32_t kShake = 0x8011F454;
constexpr uint32_t kStates = 0x8012B82C;
constexpr uint32_t kScale = 0x8012B838;

class St06CastFollowerTest : public port_test::StageLibraryTest {
 protected:
  St06CastFollowerTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    for (const char* quiet : {"func_8002F9C4", "ScaleMatrix"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    as_allocated(kMember, true);
    put_words(kStates, {kInit, kFollow, kShake});
    put_words(kMember + 20, {0x00140064, 0x0000FF9C, 0x00640000, 0x00140000, 0xFF9C0000, 0x77});
    poke32(kCast0, kMember);
  }
  using field = field_value;
  // The member's place: position (100, 20, -100), 16.16 position and the
  // word after it; the draw position at +172 from its first 8 bytes.
  static std::vector<field> members_place() {
    return {{20, 4, 0x00140064}, {24, 4, 0x0000FF9C}, {28, 4, 0x00640000},
            {32, 4, 0x00140000}, {36, 4, 0xFF9C0000}, {40, 4, 0x77},
            {172, 4, 0x00140064}, {176, 4, 0x0000FF9C}};
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The set-up's own fields: drawn and shadowed, state 1, the identity
  // matrix, the whole record with its pad halfword +158 (the scaling is the
  // stand-in's), no map record, the colour.
  std::vector<field> set_up_fields() {
    return {{0, 1, peek8(kWork) | 6u}, {8, 1, 1},       {120, 4, 0},      {140, 2, 4096},
            {142, 2, 0},             {144, 2, 0},       {146, 2, 0},      {148, 2, 4096},
            {150, 2, 0},             {152, 2, 0},       {154, 2, 0},      {156, 2, 4096},
            {158, 2, 0},             {160, 4, 0},       {164, 4, 0},      {168, 4, 0},
            {180, 4, 0x00808080}};
  }
};

TEST_F(St06CastFollowerTest, TheSetUpTakesTheMembersPlaceAndBuildsTheMatrixOnce) {
  expect_calls({{kInit, {kWork}}});
  expect_effect(kWork, with(set_up_fields(), members_place()));
  call(kDispatch, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 0), 6u);
  EXPECT_EQ(words(kWork + 20, 6), words(kMember + 20, 6));
  EXPECT_EQ(words(kWork + 172, 2), words(kMember + 20, 2));
  EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
  EXPECT_EQ(peek16(kWork + 140), 4096u);
  EXPECT_EQ(peek16(kWork + 148), 4096u);
  EXPECT_EQ(peek16(kWork + 156), 4096u);
  EXPECT_EQ(peek16(kWork + 142), 0u);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[1], kScale);
  import_calls.clear();
  for (int i = 0; i < 2; ++i) {
    // State 1 follows: the rotation z cleared.
    expect_calls({{kFollow, {kWork}}});
    expect_effect(kWork, with(members_place(), {{88, 2, 0}}));
    call(kDispatch, kWork);
  }
  EXPECT_TRUE(calls_of("ScaleMatrix").empty()) << "built once";
}

// Following: the member's place each frame, no rotation; shaking: the draw
// x alternates +8 and -8 while the own position stays the member's.
TEST_F(St06CastFollowerTest, TheFollowerFollowsAndShakesItsDrawPosition) {
  poke16(kWork + 88, 99);
  expect_calls({});
  expect_effect(kWork, with(members_place(), {{88, 2, 0}}));
  call(kFollow, kWork);
  EXPECT_EQ(words(kWork + 20, 6), words(kMember + 20, 6));
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek_s16(kWork + 172), 100);
  const int16_t expected[] = {108, 92, 108, 92};
  for (int16_t x : expected) {
    // The phase toggled, the draw x 8 off the member's.
    std::vector<field> f = members_place();
    f.push_back({12, 1, peek8(kWork + 12) ^ 1u});
    f.push_back({172, 2, uint16_t(x)});
    expect_calls({});
    expect_effect(kWork, f);
    call(kShake, kWork);
    EXPECT_EQ(peek_s16(kWork + 172), x);
    EXPECT_EQ(peek_s16(kWork + 20), 100);
    EXPECT_EQ(peek_s16(kWork + 174), 20);
  }
}

TEST_F(St06CastFollowerTest, AnEmptyCastSlotIsNotFollowed) {
  poke32(kCast0, 0);
  put_words(kWork + 20, {0x00050005, 0x5});
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"ScaleMatrix", {kWork + 140, kScale}}});
  expect_effect(kWork, with(set_up_fields(), {{172, 4, 0x00050005}, {176, 4, 0x5}}));
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 20, 2), (std::vector<uint32_t>{0x00050005, 0x5}));
  for (uint32_t entry : {kFollow, kShake}) {
    expect_calls({});
    expect_effect(kWork, {});
    call(entry, kWork);
    EXPECT_EQ(words(kWork + 20, 2), (std::vector<uint32_t>{0x00050005, 0x5}));
    EXPECT_EQ(peek_s16(kWork + 172), 5);
  }
}

}  // namespace st06_cast_follower_test
