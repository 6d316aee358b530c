// Stage 05's cast walker: its set-up as class 12, the stand's part records
// 6, 7, 6, 7, 6, the walk and spin, a mode above 2, and the animation held
// while animating is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_cast_walker_test {

constexpr uint32_t kMain = 0x80110850;
constexpr uint32_t kStates = 0x80131358;
constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)

class St05CastWalkerTest : public st05_stage::St05Test {
 protected:
  St05CastWalkerTest() : St05Test() {
    load(&q5_st05::kModule);
    fill(kWork, 1444, 0);
    put_words(kStates, {0x80110970, 0x80110A00, 0x80110B78});
    for (const char* quiet : {"func_8002F9C4", "func_80032488", "func_8002C8CC", "func_8002FEA4", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(kWork + 172, c.args[1]);
      return 0u;
    });
  }
  std::vector<int32_t> speeds() const {
    std::vector<int32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[1]));
    return out;
  }
};

// The set-up binds class 0's model and leaves class 12; in the stand the
// part record runs 6, 7, 6, 7, 6 at counts 4, 9, 14 and 19, then stays 6.
TEST_F(St05CastWalkerTest, TheStandFlicksItsPartTwice) {
  poke8(kWork + 2, 5);
  poke8(kWork + 10, 1);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 2), 12u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  std::vector<uint32_t> records;
  for (int i = 0; i < 30; ++i) {
    call(kMain, kWork);
    if (records.empty() || records.back() != peek8(kWork + 272)) records.push_back(peek8(kWork + 272));
  }
  EXPECT_EQ(records, (std::vector<uint32_t>{6, 7, 6, 7, 6}));
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
}

// The set-up over a filled work: drawn (flag bit 1 added), scales 512,
// counter, control word, +100 and the tilt angles cleared; every frame
// keeps a random word in +842.
TEST_F(St05CastWalkerTest, TheSetUpClearsItsFieldsAndTheFrameKeepsARandomWord) {
  fill_pattern(kWork, 1444);
  poke8(kWork + 0, 0x11);
  poke8(kWork + 8, 0);
  answer_import("rand", [](const port_test::import_call&) { return 0x6A5Bu; });
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 0), 0x13u);
  EXPECT_EQ(peek16(kWork + 842), 0x6A5Bu);
  expect_svector(kWork + 344, 512, 512, 512);
  EXPECT_EQ(peek32(kWork + 844), 0u);
  EXPECT_EQ(peek16(kWork + 840), 1u);
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(peek_s16(kWork + 84), 0);
  EXPECT_EQ(peek_s16(kWork + 88), 0);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  ASSERT_FALSE(calls_of("func_8002F9C4").empty());
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
}

// The walk moves at 192 from its set-up; the spin turns 256 a frame; a mode
// above 2 stands in animation 9; a switch from the stand to the walk
// without a new set-up walks at speed 0.
TEST_F(St05CastWalkerTest, TheModesWalkSpinAndStand) {
  struct {
    uint32_t mode;
    std::vector<int32_t> moves;
    uint32_t heading;
  } cases[] = {{0, {192, 192, 192}, 0}, {2, {}, 512}, {3, {}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    import_calls.clear();
    fill(kWork, 1444, 0);
    poke8(kWork + 10, c.mode);
    for (int i = 0; i < 4; ++i) call(kMain, kWork);
    EXPECT_EQ(speeds(), c.moves);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek8(kWork + 172), 9u);
  }
  import_calls.clear();
  fill(kWork, 1444, 0);
  poke8(kWork + 10, 1);
  call(kMain, kWork);
  call(kMain, kWork);
  poke8(kWork + 10, 0);
  call(kMain, kWork);
  EXPECT_EQ(speeds(), (std::vector<int32_t>{0}));
}

// With animating off the animation restarts at the frame record of +164
// every frame instead of advancing.
TEST_F(St05CastWalkerTest, AnimatingOffHoldsTheFrameRecord) {
  poke8(kWork + 10, 3);
  call(kMain, kWork);
  call(kMain, kWork);
  poke16(kWork + 840, 0);
  poke8(kWork + 164, 5);
  import_calls.clear();
  call(kMain, kWork);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 5u);
}

}  // namespace st05_cast_walker_test
