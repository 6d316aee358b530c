// Stage 07's swaying and spinning prop: the set-up frame's matrix, the
// sway's rocking, drift and end, the spin at half size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_spinner_test {

constexpr uint32_t kMain = 0x8010453C;
constexpr uint32_t kSway = 0x801043F8;
constexpr uint32_t kSpin = 0x80104520;
constexpr uint32_t kMotions = 0x80106C08;
constexpr uint32_t kWork = 0x800BF118;

class St07SpinnerTest : public port_test::StageLibraryTest {
 protected:
  St07SpinnerTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      bound_subtype = peek8(c.args[1]);
      return 0u;
    });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork + 24);
      log.push_back("scale " + std::to_string(peek32(c.args[1])) + " " +
                    std::to_string(peek32(c.args[1] + 4)) + " " + std::to_string(peek32(c.args[1] + 8)));
      EXPECT_EQ(peek16(kWork + 24), 4096u) << "from the identity";
      return 0u;
    });
    answer_import("RotMatrix", [this](const port_test::import_call& c) {
      log.push_back("rot " + std::to_string(int16_t(peek16(c.args[0]))) + " " +
                    std::to_string(int16_t(peek16(c.args[0] + 2))) + " " +
                    std::to_string(int16_t(peek16(c.args[0] + 4))));
      rotation = c.args[1];
      return 0u;
    });
    answer_import("MulMatrix", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork + 24);
      EXPECT_EQ(c.args[1], rotation);
      log.push_back("mul");
      return 0u;
    });
    fill(kWork, 80, 0);
    put_words(kMotions, {0x801043F0, kSway, kSpin});
  }
  std::vector<std::string> frame() {
    log.clear();
    call(kMain, kWork);
    return log;
  }
  int16_t s16(uint32_t off) { return int16_t(peek16(kWork + off)); }
  std::vector<std::string> log;
  uint32_t bound_subtype = 0xFF, rotation = 0;
};

// The first frame sets up and builds the matrix from (0, 3072, 0) at 512
// without a motion, even with a motion chosen.
TEST_F(St07SpinnerTest, TheFirstFrameBuildsTheSetUpMatrix) {
  poke8(kWork + 9, 1);
  poke16(kWork + 56, 1000);
  poke32(kWork + 12, 0x01230456);
  poke32(kWork + 68, 0x7777);
  poke16(kWork + 16, 0x5555);
  EXPECT_EQ(frame(), (std::vector<std::string>{"scale 512 512 512", "rot 0 3072 0", "mul"}));
  EXPECT_EQ(bound_subtype, 0u);
  EXPECT_EQ(peek8(kWork + 0), 6u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 64), 0x00808080u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 16), 0u);
  EXPECT_EQ(peek16(kWork + 56), 1000u) << "no sway in the set-up frame";
}

// Spinning halves the scale; the frame after the scene switches back is
// built at 512 again.
TEST_F(St07SpinnerTest, TheSpinTurnsAtHalfSize) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  EXPECT_EQ(frame(), (std::vector<std::string>{"scale 256 256 256", "rot 24 20 0", "mul"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"scale 256 256 256", "rot 48 40 0", "mul"}));
  poke8(kWork + 9, 0);
  EXPECT_EQ(frame(), (std::vector<std::string>{"scale 512 512 512", "rot 48 40 0", "mul"}));
}

// The sway from phase 0 resets x and y to (0, 3072), rocks z by 64 to 192,
// rests five frames, down to -192, rests, and up again, drifting (5, 1).
TEST_F(St07SpinnerTest, TheSwayRocksRestsAndDrifts) {
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  poke16(kWork + 12, 300);
  poke16(kWork + 14, 500);
  poke16(kWork + 56, uint16_t(-128));
  std::vector<int> z;
  for (int i = 0; i < 22; ++i) {
    frame();
    z.push_back(s16(68));
  }
  EXPECT_EQ(z, (std::vector<int>{64, 128, 192, 192, 192, 192, 192, 192, 128, 64, 0, -64, -128, -192,
                                 -192, -192, -192, -192, -192, -128, -64, 0}));
  EXPECT_EQ(s16(12), 0);
  EXPECT_EQ(s16(14), 3072);
  EXPECT_EQ(s16(56), -128 + 22 * 5);
  EXPECT_EQ(s16(58), 22);
}

// Placed past x 384 the sway runs one frame and the prop stands still; from
// x -128 it sways 103 frames.
TEST_F(St07SpinnerTest, TheSwayEndsPastX384) {
  poke8(kWork + 9, 1);
  poke16(kWork + 56, 400);
  call(kSway, kWork);
  EXPECT_EQ(s16(68), 64);
  EXPECT_EQ(s16(56), 405);
  EXPECT_EQ(s16(58), 1);
  EXPECT_EQ(peek8(kWork + 9), 0u);

  fill(kWork, 80, 0);
  poke8(kWork + 9, 1);
  poke16(kWork + 56, uint16_t(-128));
  int frames = 0;
  while (peek8(kWork + 9) == 1 && frames < 200) {
    call(kSway, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 103);
}

}  // namespace st07_spinner_test
