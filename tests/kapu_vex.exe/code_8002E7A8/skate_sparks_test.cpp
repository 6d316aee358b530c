// Skate turn sparks: the hold test by side, the start (lengths, directions
// around the facing, survival through rooms), the first run frame's
// lengths, exact line records with gaps chosen by `rand`, a full list, the
// foot of each side, and a whole life through the class routine: running,
// pausing with both buttons, ending on the other button with sound 143.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/drop_fixture.h"

namespace skate_sparks_test {

namespace {

using namespace port_test;

constexpr uint32_t kMainAt = 0x80047D9C;
constexpr uint32_t kInitAt = 0x80047DD8;
constexpr uint32_t kRunAt = 0x80047EC8;
constexpr uint32_t kEndAt = 0x80048268;
constexpr uint32_t kHoldTestAt = 0x800482A8;
constexpr uint32_t kStateTable = 0x8008A724;

constexpr uint32_t kPlState = 0x800B51B9;
constexpr uint32_t kPlHeld = 0x800B52CC;
constexpr uint32_t kPlTurnA = 0x800B52D8;  // side 0's button
constexpr uint32_t kPlTurnB = 0x800B52DA;  // the other side's
constexpr uint32_t kPlFacing = 0x800B5206;
constexpr uint32_t kFootSide0 = 0x800B55C8;
constexpr uint32_t kFootSide1 = 0x800B55B0;
constexpr uint32_t kButtonA = 0x0100, kButtonB = 0x0200, kOtherButtons = 0x0041;

class SkateSparksTest : public DropTest {
 protected:
  SkateSparksTest() {
    table(kStateTable, {kInitAt, kRunAt, kEndAt});
    class_routine = kMainAt;
    poke8(kPlState, 3);
    poke16(kPlTurnA, kButtonA);
    poke16(kPlTurnB, kButtonB);
    poke16(kPlFacing, 1000);
    // A sine that is easy to follow: 16 per angle unit.
    answer_import("rsin", [](const import_call& c) { return uint32_t(16 * int32_t(c.args[0] & 0xFFF)); });
  }
  uint32_t sparks(uint32_t side, uint32_t state) {
    const uint32_t w = work_in_slot(5, 1, 0x89 | side << 8, state);
    poke8(w + 6, 3);
    return w;
  }
  std::vector<int32_t> lengths(uint32_t w) { return halfwords(w + 56, 8); }
};

struct hold_case {
  const char* what;
  uint32_t side, state, held;
  uint32_t result, state_after;
};

TEST_F(SkateSparksTest, TheHoldTestBySide) {
  const hold_case cases[] = {
      {"side 0, its button", 0, 3, kButtonA | kOtherButtons, 0, 1},
      {"side 0, both buttons pause", 0, 3, kButtonA | kButtonB, 1, 1},
      {"side 0, the other button alone ends", 0, 3, kButtonB, 1, 2},
      {"side 0, let go", 0, 3, kOtherButtons, 1, 2},
      {"side 0, no longer skating", 0, 4, kButtonA, 1, 2},
      {"side 1, its button", 1, 3, kButtonB, 0, 1},
      {"side 1, both buttons pause", 1, 3, kButtonA | kButtonB, 1, 1},
      {"side 1, the other button alone ends", 1, 3, kButtonA, 1, 2},
      {"side 1, no longer skating", 1, 2, kButtonB, 1, 2},
  };
  for (const hold_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = sparks(c.side, 1);
    poke8(kPlState, c.state);
    poke16(kPlHeld, c.held);
    EXPECT_EQ(call(kHoldTestAt, w), c.result);
    EXPECT_EQ(peek8(w + 8), c.state_after);
  }
}

TEST_F(SkateSparksTest, TheStartGivesEachFanItsLengthAndADirectionBesideTheFacing) {
  poke16(kPlHeld, kButtonA);
  const uint32_t w = sparks(0, 0);
  rand_values = {0x00, 0xFF, 0x100, 0x17F, 0, 0, 0, 0};
  call(kInitAt, w);
  EXPECT_EQ(lengths(w), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Side 0: facing - 256 .. facing - 1.
  EXPECT_EQ(halfwords(w + 40, 4), (std::vector<int32_t>{744, 999, 744, 871}));
  EXPECT_EQ(peek8(w + 6), 0x23u) << "kept through room changes";
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(sounds(), (std::vector<queued_sound>{{0, 141, 0, 0}}));

  // The other side: facing + 128 .. facing + 383, wrapping at a turn.
  poke16(kPlHeld, kButtonB);
  poke16(kPlFacing, 4000);
  const uint32_t w1 = sparks(1, 0);
  rand_values = {0x00, 0xFF, 0, 0, 0, 0, 0, 0};
  call(kInitAt, w1);
  EXPECT_EQ(halfwords(w1 + 40, 2), (std::vector<int32_t>{32, 287}));
}

TEST_F(SkateSparksTest, AStartThatFailsItsHoldTestDoesNothingElse) {
  for (uint32_t held : {kButtonA | kButtonB, kButtonB}) {
    SCOPED_TRACE(held);
    empty_sound_queue();
    poke16(kPlHeld, held);
    const uint32_t w = sparks(0, 0);
    fill(w + 40, 32, 0xEE);
    call(kInitAt, w);
    EXPECT_EQ(peek8(w + 8), held == kButtonB ? 2u : 0u);
    EXPECT_EQ(bytes(w + 40, 32), std::vector<uint8_t>(32, 0xEE));
    EXPECT_EQ(peek8(w + 6), 3u);
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

TEST_F(SkateSparksTest, TheFirstRunFrameGrowsTheFansAndWrapsTheLongest) {
  poke16(kPlHeld, kButtonA);
  const uint32_t w = sparks(0, 1);
  for (uint32_t i = 0; i < 8; ++i) poke16(w + 56 + 2 * i, i);
  // Per fan: a, b, the direction, then one number per segment (all gaps).
  rand_values.assign(8 * 3 + 2 * (1 + 2 + 3 + 4 + 5 + 6 + 7), 0);
  call(kRunAt, w);
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(lengths(w), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(peek32(kPrimCount), 0u) << "gaps only";
  EXPECT_EQ(sounds(), (std::vector<queued_sound>{{0, 141, 0, 0}}));
}

TEST_F(SkateSparksTest, EachSideSpraysFromItsOwnFoot) {
  put_svector(kFootSide0, 11, -22, 33);
  put_svector(kFootSide1, 44, -55, 66);
  for (uint32_t side : {0u, 1u}) {
    SCOPED_TRACE(side);
    poke16(kPlHeld, side ? kButtonB : kButtonA);
    const uint32_t w = sparks(side, 1);
    for (uint32_t i = 0; i < 8; ++i) poke16(w + 56 + 2 * i, 7);  // all wrap to 0
    rand_values.assign(8 * 3, 0);
    call(kRunAt, w);
    const std::vector<int32_t> foot = side ? std::vector<int32_t>{44, -55, 66}
                                           : std::vector<int32_t>{11, -22, 33};
    EXPECT_EQ(halfwords(w + 28, 3), foot);
  }
}

TEST_F(SkateSparksTest, SegmentsAreExactLineRecordsWithGapsByRand) {
  poke16(kPlHeld, kButtonB);
  poke16(kPlFacing, 4096 - 128);  // side 1, direction 0 for a pick of 0
  put_svector(kFootSide1, -1000, -200, 2000);
  const uint32_t w = sparks(1, 1);
  for (uint32_t i = 0; i < 8; ++i) poke16(w + 56 + 2 * i, i);
  // Fan 0: two segments, both drawn. Fan 1: four, drawn, gap, drawn,
  // drawn. The others: gaps.
  rand_values = {0, 0, 0, 1, 1, 0, 0, 0, 3, 2, 5, 7};
  for (uint32_t n = 3; n <= 8; ++n) {
    rand_values.insert(rand_values.end(), 3, 0);
    rand_values.insert(rand_values.end(), 2 * (n % 8), 0);
  }
  const std::vector<uint8_t> pad = {0xAB, 0xAB, 0xAB, 0xAB};
  fill(kPrimArea, 5 * 32, 0xAB);
  call(kRunAt, w);
  EXPECT_TRUE(rand_values.empty());
  ASSERT_EQ(peek32(kPrimCount), 5u);
  EXPECT_EQ(words(kPrimList, 5), (std::vector<uint32_t>{kPrimArea, kPrimArea + 32, kPrimArea + 64,
                                                        kPrimArea + 96, kPrimArea + 128}));
  // Fan 0, direction 0: radii 5, 21, 37 along +z; heights 16 below the
  // origin, then 640 * 16 * 64 / 65536 - 16 = -6 and 4 above.
  EXPECT_EQ(words(kPrimArea, 7), (std::vector<uint32_t>{0xFF47FC18, 0x52104080, 0xFF3DFC18,
                                                        0x00010101, 0x07D507E5, 0xABABABAB,
                                                        0xE1000020}));
  EXPECT_EQ(words(kPrimArea + 32, 7), (std::vector<uint32_t>{0xFF3DFC18, 0x52104080, 0xFF33FC18,
                                                             0x00104080, 0x07E507F5, 0xABABABAB,
                                                             0xE1000020}));
  // Fan 1: after the gap the end colour is dark again, then lit.
  EXPECT_EQ(peek32(kPrimArea + 64 + 12), 0x00010101u);
  EXPECT_EQ(peek32(kPrimArea + 96 + 12), 0x00010101u);
  EXPECT_EQ(peek32(kPrimArea + 128 + 12), 0x00104080u);
  EXPECT_EQ(bytes(kPrimArea + 128 + 20, 4), pad);
}

TEST_F(SkateSparksTest, AFullListDrawsNothingButTheSprayGoesOn) {
  poke16(kPlHeld, kButtonA);
  const uint32_t w = sparks(0, 1);
  for (uint32_t i = 0; i < 8; ++i) poke16(w + 56 + 2 * i, i);
  poke32(kPrimCount, 256);
  rand_values.assign(8 * 3 + 2 * 28, 1);  // every segment drawn
  fill(kPrimArea, 64, 0xAB);
  call(kRunAt, w);
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(peek32(kPrimCount), 256u);
  EXPECT_EQ(peek32(kPrimNext), kPrimArea);
  EXPECT_EQ(bytes(kPrimArea, 64), std::vector<uint8_t>(64, 0xAB));
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{141}));
}

TEST_F(SkateSparksTest, ASprayRunsPausesAndEndsOnTheOtherButton) {
  poke16(kPlHeld, kButtonA);
  const uint32_t w = sparks(0, 0);
  rand_values.assign(8, 0);
  frame(w);  // start
  EXPECT_EQ(peek8(w + 8), 1u);
  rand_values.assign(8 * 3 + 2 * 28, 0);
  frame(w);  // spray
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{141, 141}));

  poke16(kPlHeld, kButtonA | kButtonB);
  const std::vector<uint8_t> before = bytes(w, 72);
  frame(w);  // both buttons: paused
  EXPECT_EQ(bytes(w, 72), before);
  EXPECT_EQ(queued_sound_ids().size(), 2u);

  poke16(kPlHeld, kButtonB);
  frame(w);  // the other button alone: the end comes next frame
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(queued_sound_ids().size(), 2u);
  frame(w);
  EXPECT_EQ(peek8(w), 0u);
  EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{5}));
  EXPECT_EQ(sounds().back(), (queued_sound{0, 143, 0, 0}));
}

}  // namespace

}  // namespace skate_sparks_test
