// The walking ruin enemy's frame routine in q5_st09 and q5_st0e: the fading
// variant's sounds, its visibility around the mode routine, the hit flash
// of that variant only, and the hit word cleared every frame.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_walker_frame_test {

using namespace ruin_test;

constexpr uint32_t kFrame09 = 0x8010AD14;
constexpr uint32_t kModes09 = 0x8011DFFC;
constexpr uint32_t kFrame0E = 0x8010254C;
constexpr uint32_t kModes0E = 0x801102F8;

constexpr uint32_t kRed = 100, kBlue = 102, kLatch = 103, kColour = 350, kRandom = 474,
                   kHitWord = 848;

class RuinWalkerFrameTest : public RuinTest {
 protected:
  RuinWalkerFrameTest() {
    load(&q5_st09::kModule);
    work = take(kPool960, 3, 0x23);
    put_words(kModes09, {kRoutineA, kRoutineB});
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // The mode routine: records the flags it found, then fades as the test says.
    by_address = [this](const port_test::address_call& c) {
      flags_seen.push_back(peek8(work));
      if (fade_out) poke16(work + kColour, 0x8000 | peek16(work + kColour));
      (void)c;
      return 0u;
    };
  }
  void walker(uint32_t subtype, uint32_t mode) {
    poke8(work + 3, subtype);
    poke8(work + 8, mode);
  }
  uint32_t work = 0;
  bool fade_out = false;
  std::vector<uint32_t> flags_seen;
};

// The fade-in sound plays once when red rises above 0, the fade-out sound
// once when red is back at 0; a walker in mode 0 never plays either.
TEST_F(RuinWalkerFrameTest, TheFadingVariantSoundsEachFadeOnce) {
  walker(2, 1);
  poke8(work, 3);
  const struct {
    int red;
    std::vector<uint32_t> sound;
  } frames[] = {{0, {}}, {-4, {}}, {8, {401}}, {16, {}}, {1, {}}, {0, {400}}, {0, {}}, {5, {401}}};
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.red);
    forget_calls();
    poke8(work + kRed, uint32_t(fr.red));
    call(kFrame09, work);
    std::vector<uint32_t> ids;
    for (const auto& s : sounds()) {
      ids.push_back(s[0]);
      EXPECT_EQ(s[1], work + 20);
    }
    EXPECT_EQ(ids, fr.sound);
  }
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  EXPECT_EQ(peek16(work + kRandom), 0x1234u);

  walker(2, 0);
  poke8(work, 1);
  for (int red : {9, 0, 9}) {
    forget_calls();
    poke8(work + kRed, uint32_t(red));
    call(kFrame09, work);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(peek8(work), 1u) << "mode 0 leaves the flags as they are";
  }
}

// Fully faded out (bit 15 of the colour word, blue 0) it is hidden after
// the mode routine and shown again before the next one runs.
TEST_F(RuinWalkerFrameTest, AFadedOutWalkerIsHiddenAfterItsModeAndShownBeforeTheNext) {
  walker(2, 1);
  poke8(work, 1);
  fade_out = true;
  poke8(work + kBlue, 0);
  call(kFrame09, work);
  EXPECT_EQ(flags_seen.back(), 3u) << "visible while its mode runs";
  EXPECT_EQ(peek8(work), 1u) << "hidden after it";
  call(kFrame09, work);
  EXPECT_EQ(flags_seen.back(), 3u);
  EXPECT_EQ(peek8(work), 1u);

  poke8(work + kBlue, 4);
  call(kFrame09, work);
  EXPECT_EQ(peek8(work), 3u) << "some blue left: shown";

  fade_out = false;
  poke8(work + kBlue, 0);
  call(kFrame09, work);
  EXPECT_EQ(peek8(work), 3u) << "colour word as normal: shown";
}

// Only the fading variant flashes when hit; every walker's hit word is
// cleared; the copy in q5_st0e reads its own mode table.
TEST_F(RuinWalkerFrameTest, OnlyTheFadingVariantFlashesAndEveryHitWordIsCleared) {
  load(&q5_st0e::kModule);
  put_words(kModes0E, {kRoutineC, kRoutineC});
  const struct {
    uint32_t subtype, hit, colour;
  } cases[] = {{2, 0x28000001, 0x7FFF}, {2, 0x01000000, 0x4210}, {0, 0x28000010, 0x4210},
               {1, 0x00FFFFFF, 0x4210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << std::hex << c.hit);
    forget_calls();
    walker(c.subtype, 1);
    poke8(work, 3);
    poke16(work + kColour, 0x1111);
    poke32(work + kHitWord, c.hit);
    call(kFrame0E, work);
    EXPECT_EQ(peek16(work + kColour), c.colour);
    EXPECT_EQ(peek32(work + kHitWord), 0u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineC});
  }
}

}  // namespace ruin_walker_frame_test
