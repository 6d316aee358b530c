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
};

TEST_F(St06CastFollowerTest, TheSetUpTakesTheMembersPlaceAndBuildsTheMatrixOnce) {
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
  call(kDispatch, kWork);
  call(kDispatch, kWork);
  EXPECT_TRUE(calls_of("ScaleMatrix").empty()) << "built once";
}

// Following: the member's place each frame, no rotation; shaking: the draw
// x alternates +8 and -8 while the own position stays the member's.
TEST_F(St06CastFollowerTest, TheFollowerFollowsAndShakesItsDrawPosition) {
  poke16(kWork + 88, 99);
  call(kFollow, kWork);
  EXPECT_EQ(words(kWork + 20, 6), words(kMember + 20, 6));
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek_s16(kWork + 172), 100);
  const int16_t expected[] = {108, 92, 108, 92};
  for (int16_t x : expected) {
    call(kShake, kWork);
    EXPECT_EQ(peek_s16(kWork + 172), x);
    EXPECT_EQ(peek_s16(kWork + 20), 100);
    EXPECT_EQ(peek_s16(kWork + 174), 20);
  }
}

TEST_F(St06CastFollowerTest, AnEmptyCastSlotIsNotFollowed) {
  poke32(kCast0, 0);
  put_words(kWork + 20, {0x00050005, 0x5});
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 20, 2), (std::vector<uint32_t>{0x00050005, 0x5}));
  for (uint32_t entry : {kFollow, kShake}) {
    call(entry, kWork);
    EXPECT_EQ(words(kWork + 20, 2), (std::vector<uint32_t>{0x00050005, 0x5}));
    EXPECT_EQ(peek_s16(kWork + 172), 5);
  }
}

}  // namespace st06_cast_follower_test
