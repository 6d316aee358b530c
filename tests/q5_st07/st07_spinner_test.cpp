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
    placed();
    put_words(kMotions, {0x801043F0, kSway, kSpin});
  }
  // The prop over what its slot held (the pattern), as the allocator hands
  // it out (state 0, motion 0, sway phase and wait 0) and its placement
  // leaves it: flags 1, at (200, -60, 340).
  void placed() {
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    put_svector(kWork + 56, 200, -60, 340);
  }
  using fields = std::vector<port_test::GameTest::field_value>;
  // One sway frame's fields by its phase: the rock of angle z between 192
  // and -192 with its rests of five frames, the drift (5, 1), the end past
  // x 384.
  fields sway_fields() {
    uint32_t phase = peek8(kWork + 10), wait = peek8(kWork + 11);
    int32_t z = s16(68);
    fields out;
    if (phase == 0) {
      z = 64, phase = 1;
      out.push_back({12, 4, 0x0C000000});
    } else if (phase == 1) {
      z += 64;
      if (z >= 192) phase = 2, wait = 5;
    } else if (phase == 2) {
      if (wait-- == 1) phase = 3;
    } else if (phase == 3) {
      z -= 64;
      if (z <= -192) phase = 4, wait = 5;
    } else if (phase == 4) {
      if (wait-- == 1) phase = 1;
    }
    const int32_t x = s16(56) + 5;
    for (const port_test::GameTest::field_value& f :
         fields{{10, 1, phase}, {11, 1, wait & 0xFF}, {68, 2, uint16_t(z)}, {56, 2, uint16_t(x)},
                {58, 2, uint16_t(s16(58) + 1)}})
      out.push_back(f);
    if (x > 384) out.push_back({9, 1, 0});
    return out;
  }
  // The main's frame: the set-up (drawn with draw routine bits, the model
  // bound, the colour, angles (0, 3072, 0)) or the motion of +9, then the
  // matrix +24 made the identity (the stand-ins of the scale, rotation and
  // product write nothing) with its translation 0.
  std::vector<std::string> frame() {
    log.clear();
    std::vector<port_test::expected_call> calls;
    fields effect;
    if (peek8(kWork + 8) == 0) {
      calls.push_back({"func_8002F9C4", {kWork, port_test::any_word}});
      effect = {{0, 1, peek8(kWork) | 6u}, {8, 1, 1}, {12, 4, 0x0C000000}, {16, 2, 0},
                {64, 4, 0x00808080}, {68, 4, 0}};
    } else {
      const uint32_t motion = peek8(kWork + 9);
      calls.push_back({peek32(kMotions + 4 * motion), {kWork}});
      if (motion == 1) effect = sway_fields();
      if (motion == 2) effect = {{12, 2, uint16_t(s16(12) + 24)}, {14, 2, uint16_t(s16(14) + 20)}};
    }
    for (uint32_t i = 0; i < 9; ++i) effect.push_back({24 + 2 * i, 2, i % 4 == 0 ? 4096u : 0u});
    effect.push_back({42, 2, 0});
    for (uint32_t t = 0; t < 3; ++t) effect.push_back({44 + 4 * t, 4, 0});
    calls.push_back({"ScaleMatrix", {kWork + 24, port_test::any_word}});
    calls.push_back({"RotMatrix", {port_test::any_word, port_test::any_word}});
    calls.push_back({"MulMatrix", {kWork + 24, port_test::any_word}});
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(kMain, kWork);
    return log;
  }
  void sway() {
    expect_effect(kWork, sway_fields());
    call(kSway, kWork);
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
  EXPECT_EQ(peek8(kWork + 0), 7u);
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
  poke32(kWork + 12, 0);  // angles (0, 0, 0)
  poke32(kWork + 68, 0);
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
  EXPECT_EQ(s16(58), -60 + 22);
}

// Placed past x 384 the sway runs one frame and the prop stands still; from
// x -128 it sways 103 frames.
TEST_F(St07SpinnerTest, TheSwayEndsPastX384) {
  poke8(kWork + 9, 1);
  poke16(kWork + 56, 400);
  sway();
  EXPECT_EQ(s16(68), 64);
  EXPECT_EQ(s16(56), 405);
  EXPECT_EQ(s16(58), -60 + 1);
  EXPECT_EQ(peek8(kWork + 9), 0u);

  placed();
  poke8(kWork + 9, 1);
  poke16(kWork + 56, uint16_t(-128));
  int frames = 0;
  while (peek8(kWork + 9) == 1 && frames < 200) {
    sway();
    ++frames;
  }
  EXPECT_EQ(frames, 103);
}

}  // namespace st07_spinner_test
