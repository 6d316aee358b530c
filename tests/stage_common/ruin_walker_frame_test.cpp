// The walking ruin enemy's class routine on each stage's copy (09, 0E, 13,
// 14, 1D and 1D's large walker): the fading variant's sounds, its
// visibility around the mode routine, the hit flash of that variant only,
// and the hit word cleared every frame.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_walker_frame_test {

using namespace ruin_test;

// One stage's copy of the walker's class routine and its mode table.
struct frame_copy {
  const char* name;
  const port::module_def* module;
  uint32_t frame, modes;
};

const frame_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x8010AD14, 0x8011DFFC},
    {"Stage0E", &q5_st0e::kModule, 0x8010254C, 0x801102F8},
    {"Stage13", &q5_st13::kModule, 0x8010C764, 0x80118480},
    {"Stage14", &q5_st14::kModule, 0x80108E68, 0x80115B34},
    {"Stage1D", &q5_st1d::kModule, 0x80108498, 0x80114CB0},
    {"Stage1DLarge", &q5_st1d::kModule, 0x8010D0A4, 0x80114E44},
};

constexpr uint32_t kRed = 100, kBlue = 102, kLatch = 103, kColour = 350, kRandom = 474,
                   kHitWord = 848;

class RuinWalkerFrameTest : public RuinTest, public testing::WithParamInterface<frame_copy> {
 protected:
  RuinWalkerFrameTest() : cp(GetParam()) {
    load(cp.module);
    work = take(kPool960, 3, 0x23);
    // Its place, 16.16 place and angles off the origin, for the start copies.
    fill_pattern(work + 20, 24);
    fill_pattern(work + 84, 8);
    put_words(cp.modes, {kRoutineA, kRoutineB});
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
  // The whole effect of a frame: the start copies, the colour word, the
  // random word, the hit word cleared, and the fields given.
  std::vector<field_value> frame_effect(uint32_t colour, std::vector<field_value> more) {
    std::vector<field_value> f = start_copies(bytes(work, 960));
    f.insert(f.end(), {{kColour, 2, colour}, {kRandom, 2, 0x1234}, {kHitWord, 4, 0}});
    f.insert(f.end(), more.begin(), more.end());
    return f;
  }
  const frame_copy& cp;
  uint32_t work = 0;
  bool fade_out = false;
  std::vector<uint32_t> flags_seen;
};

// The fade-in sound plays once when red rises above 0, the fade-out sound
// once when red is back at 0; a walker in mode 0 never plays either.
TEST_P(RuinWalkerFrameTest, TheFadingVariantSoundsEachFadeOnce) {
  walker(2, 1);
  poke8(work, 3);
  const struct {
    int red;
    std::vector<uint32_t> sound;
    uint32_t latch;
  } frames[] = {{0, {}, 0},  {-4, {}, 0}, {8, {401}, 1}, {16, {}, 1},
                {1, {}, 1},  {0, {400}, 0}, {0, {}, 0},  {5, {401}, 1}};
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.red);
    forget_calls();
    poke8(work + kRed, uint32_t(fr.red));
    // The random word, the mode's routine, then the fade's sound at the place.
    std::vector<port_test::expected_call> calls = {{"rand"}, {kRoutineB, {work}}};
    for (uint32_t id : fr.sound) calls.push_back({"Sound_call2", {id, work + 20}});
    expect_calls(calls);
    expect_effect(work, frame_effect(0x4210, {{0, 1, 3}, {kLatch, 1, fr.latch}}));
    call(cp.frame, work);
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
    expect_calls({{"rand"}, {kRoutineA, {work}}});
    expect_effect(work, frame_effect(0x4210, {{0, 1, 1}, {kLatch, 1, 1}}));
    call(cp.frame, work);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(peek8(work), 1u) << "mode 0 leaves the flags as they are";
  }
}

// Fully faded out (bit 15 of the colour word, blue 0) it is hidden after
// the mode routine and shown again before the next one runs.
TEST_P(RuinWalkerFrameTest, AFadedOutWalkerIsHiddenAfterItsModeAndShownBeforeTheNext) {
  walker(2, 1);
  poke8(work, 1);
  fade_out = true;
  poke8(work + kBlue, 0);
  // The mode routine sets bit 15 of the colour word over the frame's 0x4210.
  const auto frame = [&](uint32_t colour, uint32_t flags) {
    expect_calls({{"rand"}, {kRoutineB, {work}}});
    expect_effect(work, frame_effect(colour, {{0, 1, flags}}));
    call(cp.frame, work);
  };
  frame(0xC210, 1);
  EXPECT_EQ(flags_seen.back(), 3u) << "visible while its mode runs";
  EXPECT_EQ(peek8(work), 1u) << "hidden after it";
  frame(0xC210, 1);
  EXPECT_EQ(flags_seen.back(), 3u);
  EXPECT_EQ(peek8(work), 1u);

  poke8(work + kBlue, 4);
  frame(0xC210, 3);
  EXPECT_EQ(peek8(work), 3u) << "some blue left: shown";

  fade_out = false;
  poke8(work + kBlue, 0);
  frame(0x4210, 3);
  EXPECT_EQ(peek8(work), 3u) << "colour word as normal: shown";
}

// Only the fading variant flashes when hit; every walker's hit word is
// cleared; each copy reads its own mode table.
TEST_P(RuinWalkerFrameTest, OnlyTheFadingVariantFlashesAndEveryHitWordIsCleared) {
  put_words(cp.modes, {kRoutineC, kRoutineC});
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
    expect_calls({{"rand"}, {kRoutineC, {work}}});
    expect_effect(work, frame_effect(c.colour, {{0, 1, 3}}));
    call(cp.frame, work);
    EXPECT_EQ(peek16(work + kColour), c.colour);
    EXPECT_EQ(peek32(work + kHitWord), 0u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineC});
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinWalkerFrameTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<frame_copy>& i) { return i.param.name; });

}  // namespace ruin_walker_frame_test
