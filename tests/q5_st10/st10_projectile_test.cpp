// Stage 10's homing projectile on the stage's tables: far target vectors
// reduced past 26750, the speed held at the kind's top, the glow on the
// previous frames' positions with a sprite the list cannot give left out,
// and the kind's per-frame routine from the stage's table.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_projectile_test {

constexpr uint32_t kStep = 0x80109E50;
constexpr uint32_t kRecord = 0x80114748 + 44 * 1;  // kind 1
constexpr uint32_t kFrames = 0x80114884;
constexpr uint32_t kGlowCells = 0x80114894;
constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kTarget = 0x80090000;
constexpr uint32_t kFrameRoutine = 0x801E0020;

class St10ProjectileTest : public port_test::StageLibraryTest {
 protected:
  St10ProjectileTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    // Kind 1: speed 60, acceleration 3, top 62, routine set 0, lifetime 5.
    fill(kRecord, 44, 0);
    poke16(kRecord + 2, 60);
    poke16(kRecord + 4, 3);
    poke16(kRecord + 6, 62);
    poke32(kRecord + 8, 357);
    poke32(kRecord + 12, 0x0FEC0000);
    poke8(kRecord + 31, 24);
    poke8(kRecord + 32, 5);
    poke32(kFrames, kFrameRoutine);
    for (uint32_t i = 0; i < 8; ++i) poke8(kGlowCells + i, 0x20 * i);
    // Records the three 32-bit components handed to the normaliser, then answers a fixed +z unit
    // vector (4096 is 1.0), so the tests do not depend on real normalising.
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      normalised = {int32_t(peek32(c.args[0])), int32_t(peek32(c.args[0] + 4)),
                    int32_t(peek32(c.args[0] + 8))};
      poke16(c.args[1], 0);
      poke16(c.args[1] + 2, 0);
      poke16(c.args[1] + 4, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      poke16(c.args[0], 0);
      poke16(c.args[0] + 2, 0);
      poke16(c.args[0] + 4, 4096);
      return 0u;
    });
    answer_import("func_80037694", [](const port_test::import_call&) { return 0u; });
    // Hands out the listed sprites from the front. A 0 in the list is used up like any other
    // entry, so one request can fail and later ones succeed. An empty list answers 0 too, and
    // flying() does not refill it.
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t s = sprites.empty() ? 0 : sprites.front();
      if (!sprites.empty()) sprites.erase(sprites.begin());
      return s;
    });
    for (const char* quiet : {"func_800341BC", "func_800318D8", "Sound_call2", "RotMatrixYXZ",
                              "ScaleMatrix", "ratan2", "SquareRoot0", "func_80031618"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    flying();
  }

  // A flying kind-1 projectile at (100, 200, 300) heading +z at speed 60.
  void flying() {
    fill(kWork, 268, 0);
    poke8(kWork + 0, 0x07);
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 1);
    poke8(kWork + 11, 5);
    poke16(kWork + 20, 100);
    poke16(kWork + 22, 200);
    poke16(kWork + 24, 300);
    // The same position with 16 fraction bits; change both forms together.
    poke32(kWork + 28, 100u << 16);
    poke32(kWork + 32, 200u << 16);
    poke32(kWork + 36, 300u << 16);
    poke16(kWork + 110, 60);
    poke16(kWork + 208, 4096);
    poke32(kWork + 184, kTarget);
    poke16(kTarget, 100);
    poke16(kTarget + 2, 200);
    poke16(kTarget + 4, 5000);
    // Four past positions, 8 bytes apart, with x 10, 20, 30 and 40, so a glow's x tells which one
    // it was drawn from.
    for (uint32_t i = 0; i < 4; ++i) poke16(kWork + 212 + 8 * i, 10 * (i + 1));
    // Drops the calls recorded so far, so a test that starts over sees its latest case alone.
    import_calls.clear();
    address_calls.clear();
  }

  std::vector<int32_t> normalised;
  std::vector<uint32_t> sprites{0x80080000, 0x80080040, 0x80080080, 0x800800C0};
};

TEST_F(St10ProjectileTest, FarTargetVectorsAreReducedBeforeNormalising) {
  // From x 100, target x 26850 gives 26750, passed on whole. 26851 gives 26751, and the vector is
  // quartered: 26751 / 4 = 6687 and -4 / 4 = -1. Three squares of 26750 add up to 2,146,687,500,
  // which still fits a signed 32-bit sum.
  const struct {
    int32_t tx;
    std::vector<int32_t> v;
  } cases[] = {{26850, {26750, 0, -4}}, {26851, {6687, 0, -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tx);
    flying();
    poke16(kTarget, uint32_t(c.tx));
    poke16(kTarget + 2, 200);
    poke16(kTarget + 4, 296);
    call(kStep, kWork);
    EXPECT_EQ(normalised, c.v);
  }
}

TEST_F(St10ProjectileTest, SpeedAboveTheTopDropsToItOnTheNextStep) {
  // Already over the top of 62. The step still moves by 90 * 256 = 23040 and stores 62 for the
  // next one.
  poke16(kWork + 110, 90);
  call(kStep, kWork);
  EXPECT_EQ(peek_s16(kWork + 72), 90 * 4096 >> 4);  // this frame's speed moves it
  EXPECT_EQ(peek_s16(kWork + 110), 62);
  EXPECT_EQ(address_calls.back().address, kFrameRoutine);
}

TEST_F(St10ProjectileTest, GlowLagsOnThePreviousPositionsAndSkipsAMissingSprite) {
  // The four requests stand for x 100, 10, 20 and 30. Losing the second leaves out 10 alone: the
  // third sprite still gets 20, so later positions do not move up to fill the gap.
  sprites = {0x80080000, 0, 0x80080080, 0x800800C0};
  // Covers all four 64-byte sprite records, so an unwritten field still reads 0xEE bytes.
  fill(0x80080000, 0x100, 0xEE);
  call(kStep, kWork);
  const struct {
    uint32_t sprite, x;
  } drawn[] = {{0x80080000, 100}, {0x80080080, 20}, {0x800800C0, 30}};
  for (const auto& d : drawn) {
    SCOPED_TRACE(d.x);
    EXPECT_EQ(peek32(d.sprite + 4), 0x2E808080u);
    EXPECT_EQ(peek16(d.sprite + 8), d.x);
  }
  EXPECT_EQ(peek16(0x80080040 + 8), 0xEEEEu);  // the skipped record is untouched
  // A failed request does not end the loop; the two after it are still made.
  EXPECT_EQ(calls_of("func_8002D464").size(), 4u);
}

}  // namespace st10_projectile_test
