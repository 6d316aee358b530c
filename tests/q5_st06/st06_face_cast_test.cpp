// The face-animated scene figure: its start held in animation 1 with pair
// 0, the sequences' starts and cues on the event step's frame counter,
// sequence 12's circle and the face channels stepped while held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st06_face_cast_test {

constexpr uint32_t kWork = 0x800C3580;  // slot 0 of the 1444-byte pool
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kMain = 0x80115F34;
constexpr uint32_t kInit = 0x80115FA8;
constexpr uint32_t kSequences = 0x801255A0;
constexpr uint32_t kScriptsA = 0x801257A4, kScriptsB = 0x80125810;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kAngle = 0x8012BA98;
constexpr uint32_t kScriptArea = 0x80170000;  // pair p's scripts at + 0x40 p (A), + 0x20 (B)
constexpr uint32_t kSeqAddr[19] = {0,          0x80116048, 0x801160B4, 0x8011611C, 0x8011620C,
                                   0x80116294, 0x80116304, 0x80116394, 0x80116424, 0x80116488,
                                   0x80116520, 0x80116570, 0x8011661C, 0x80116760, 0x8011680C,
                                   0x801168E0, 0x8011692C, 0x80116994, 0x80116A40};

class St06FaceCastTest : public port_test::StageLibraryTest {
 protected:
  St06FaceCastTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    also_writes(kAngle, 2);  // the circle angle of the face cast
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002D404", "func_8002D320"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] == 0 ? 4096u : uint32_t(-2048); });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 0 ? 0u : 1024u; });
    as_allocated(kWork, true);
    for (uint32_t p = 0; p < 27; ++p) {
      const uint32_t a = kScriptArea + 0x40 * p;
      poke32(kScriptsA + 4 * p, a);
      poke32(kScriptsB + 4 * p, a + 0x20);
      for (uint32_t i = 0; i < 4; ++i) {
        poke16(a + 2 * i, 100 * p + i);
        poke16(a + 0x20 + 2 * i, 100 * p + 50 + i);
      }
    }
    poke32(kSequences, kInit);
    for (uint32_t n = 1; n <= 18; ++n) poke32(kSequences + 4 * n, kSeqAddr[n]);
    poke32(kStepFrames, 1000);
  }
  // The pair whose scripts the block runs (-1: none of ours).
  int pair() {
    const uint32_t a = peek32(kBlock + 12);
    return a >= kScriptArea && (a - kScriptArea) % 0x40 == 0 ? int((a - kScriptArea) / 0x40) : -1;
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  void select(uint8_t n) {
    import_calls.clear();
    poke8(kWork + 9, n);
    poke8(kWork + 10, 0);
  }
};

// Through the frame with +9 = 0: animation 1, pair 0, held, sequence 1
// marked as started; the next frames start nothing and hold the body, but
// the face channels go on.
TEST_F(St06FaceCastTest, AfterTheStartTheFigureIsHeldWithPair0) {
  put_svector(kWork + 84, 0x1357, 0x0123, 0x2468);  // angles
  put_svector(kWork + 344, 0x1111, 0x2222, 0x3333);  // scales
  poke16(kWork + 350, 0x5555);
  call(kMain, kWork);
  expect_svector(kWork + 84, 0, 0x0123, 0);
  expect_svector(kWork + 344, 512, 512, 512);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{1});
  EXPECT_EQ(pair(), 0);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 0), 2u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek_s16(kWork + 24), -50);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  import_calls.clear();
  const uint32_t index = peek16(kBlock + 4);
  call(kMain, kWork);
  call(kMain, kWork);
  EXPECT_TRUE(anims().empty());
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(peek16(kBlock + 4), index + 2) << "the face steps while held";
  EXPECT_EQ(peek16(kBlock + 0), index + 2);
  EXPECT_EQ(peek16(kBlock + 6), 50 + index + 2);
  poke8(kWork + 13, 0);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// Each sequence's start: its animation, its writes and its pair.
TEST_F(St06FaceCastTest, EachSequenceStartsItsAnimationAndPair) {
  struct {
    uint8_t n;
    int anim, pair;
  } cases[] = {{1, 1, 0},   {2, 1, 1},   {3, 2, 2},   {4, 3, 6},   {5, 4, 8},   {6, 5, 9},
               {7, 6, 11},  {8, -1, 12}, {9, 7, 13},  {11, 9, 15}, {12, 10, 6}, {13, 11, 21},
               {14, 12, 23}, {16, 16, 0}, {17, 17, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.n));
    select(c.n);
    poke32(kBlock + 12, 0);
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(anims(), c.anim < 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{uint32_t(c.anim)});
    EXPECT_EQ(pair(), c.pair);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  for (uint8_t n : {10, 15, 18}) {
    SCOPED_TRACE(int(n));
    select(n);
    poke32(kBlock + 12, 0);
    call(kSeqAddr[n], kWork);
    EXPECT_EQ(pair(), -1) << "no pair";
  }
  select(8);
  call(kSeqAddr[8], kWork);
  EXPECT_EQ(peek32(kWork + 20), 0x001DFFC7u);
  EXPECT_EQ(peek_s16(kWork + 24), -850);
  select(6);
  call(kSeqAddr[6], kWork);
  EXPECT_EQ(peek8(kWork + 280), 22u);
  select(5);
  poke8(kWork + 13, 0);
  call(kSeqAddr[5], kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  // Sequence 14 ticks the animation once after its pair.
  select(14);
  call(kSeqAddr[14], kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(peek_s16(kWork + 20), 20);
  EXPECT_EQ(peek_s16(kWork + 24), -70);
}

// A cue frame: the cued pair (or the hold) on that frame only; on the
// selecting call the own pair first, then the cue in the same call.
TEST_F(St06FaceCastTest, CuesStartPairsOrHoldOnTheirFrames) {
  struct {
    uint8_t n;
    int32_t frame;
    int pair;
    uint32_t hold;
  } cases[] = {{3, 115, 3, 0}, {3, 120, 4, 0},  {3, 240, 5, 0},  {3, 370, 3, 0},  {4, 570, 7, 0},
               {6, 30, 10, 0}, {7, 242, 0, 0},  {9, 120, 14, 0}, {11, 75, 15, 1}, {11, 92, 17, 0},
               {14, 142, 26, 0}, {14, 165, 23, 0}, {17, 570, 24, 1}, {17, 600, 25, 0}, {12, 270, 19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.n) << " @" << c.frame);
    select(c.n);
    poke8(kWork + 13, 0);
    poke32(kStepFrames, uint32_t(c.frame - 1));
    call(kSeqAddr[c.n], kWork);
    poke32(kStepFrames, uint32_t(c.frame));
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(pair(), c.pair);
    EXPECT_EQ(peek8(kWork + 13), c.hold);
    // Selected on the cue frame itself: the cue still comes in that call.
    select(c.n);
    poke8(kWork + 13, 0);
    call(kSeqAddr[c.n], kWork);
    EXPECT_EQ(pair(), c.pair);
  }
}

// Sequence 12 circles: the facing goes down by 16 and wraps from 0 to
// 4080; the angle goes up by 16, shows 4096 for one call, then 0.
TEST_F(St06FaceCastTest, Sequence12CirclesWithItsAngleWrapping) {
  select(12);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kAngle), 1040u);
  EXPECT_EQ(peek16(kWork + 86), 1008u);
  EXPECT_EQ(peek_s16(kWork + 20), (-2048 >> 5) + 50);
  EXPECT_EQ(peek_s16(kWork + 24), (1024 >> 5) - 250);
  poke16(kWork + 86, 0);
  poke16(kAngle, 4080);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kWork + 86), 4080u);
  EXPECT_EQ(peek16(kAngle), 4096u);
  call(kSeqAddr[12], kWork);
  EXPECT_EQ(peek16(kAngle), 0u);
  EXPECT_EQ(peek_s16(kWork + 20), (4096 >> 5) + 50);
  EXPECT_EQ(peek_s16(kWork + 24), -250);
}

// Sequence 13 slides 4 to the left on every call while the step counter
// is at most 9.
TEST_F(St06FaceCastTest, Sequence13SlidesWhileTheCounterIsSmall) {
  select(13);
  poke32(kStepFrames, 0);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 36);
  EXPECT_EQ(peek_s16(kWork + 24), -120);
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  poke32(kStepFrames, 9);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 32);
  poke32(kStepFrames, 10);
  call(kSeqAddr[13], kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 32);
}

}  // namespace st06_face_cast_test
