// Palette images: the dirty-line copy, the two uploads, the semi-
// transparency marking, the brightness strips by brightness level, and the
// strip save.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace clut_test {

namespace {

// Runs the palette routines on emulated memory and checks the images and the recorded calls. The
// working image is 32 lines of 512 bytes, and the upload image of the same size follows it
// directly, 0x4000 bytes on. Dirty lines are copied from the first to the second,
// semi-transparency is marked in the second, and LoadImage is given its two halves. The brightness
// routine reads strips of the working image and writes the darkened colours at the same place in
// the upload image, while the strip save copies parts of the working image aside.
constexpr uint32_t kDirtyCopyAt = 0x8001786C;
constexpr uint32_t kUploadAt = 0x800178FC;
constexpr uint32_t kSemiMarkAt = 0x80017944;
constexpr uint32_t kStripsSaveAt = 0x80017994;
constexpr uint32_t kBrightnessAt = 0x800179FC;

constexpr uint32_t kWork = 0x800AD168;
constexpr uint32_t kUpload = 0x800B1168;
constexpr uint32_t kMask = 0x80098868;
constexpr uint32_t kStrips = 0x80097A38;
constexpr uint32_t kBrightness = 0x800C1B70;
constexpr uint32_t kSave = 0x80098B70;

class ClutTest : public port_test::GameTest {};

TEST_F(ClutTest, OnlyDirtyLinesAreCopiedAndTheMaskEndsClear) {
  for (uint32_t k = 0; k < 32; ++k) fill(kWork + 512 * k, 512, uint8_t(k + 1));
  fill(kUpload, 0x4000, 0);
  // Bit k stands for line k, so this marks the first and the last line.
  poke32(kMask, 0x80000001);
  call(kDirtyCopyAt);
  EXPECT_EQ(peek32(kMask), 0u);
  std::vector<port_test::import_call> copies = calls_of("func_800176A4");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].args[0], 0x800AD168u);
  EXPECT_EQ(copies[0].args[1], 0x800B1168u);
  // The count is in 16-byte units: 32 of them make one 512-byte line.
  EXPECT_EQ(copies[0].args[2], 32u);
  EXPECT_EQ(copies[1].args[0], 0x800B0F68u);
  EXPECT_EQ(copies[1].args[1], 0x800B4F68u);
  EXPECT_EQ(bytes(kUpload, 512), std::vector<uint8_t>(512, 1));
  EXPECT_EQ(bytes(kUpload + 512, 30 * 512), std::vector<uint8_t>(30 * 512, 0));
  EXPECT_EQ(bytes(kUpload + 31 * 512, 512), std::vector<uint8_t>(512, 32));
}

TEST_F(ClutTest, TheUploadSendsBothHalves) {
  answer_import("LoadImage", [](const port_test::import_call&) { return 0u; });
  call(kUploadAt);
  std::vector<port_test::import_call> loads = calls_of("LoadImage");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].args[0], 0x80097A28u);
  EXPECT_EQ(loads[0].args[1], 0x800B1168u);
  EXPECT_EQ(loads[1].args[0], 0x80097A30u);
  // The second half starts 0x2000 bytes, or 16 lines, into the upload image.
  EXPECT_EQ(loads[1].args[1], 0x800B3168u);
}

TEST_F(ClutTest, SemiMarkSetsBit15ExceptOnTransparentColours) {
  // A colour counts as transparent when its low 15 bits are zero, so 0x8000 loses its bit 15 and
  // becomes 0x0000. Index 8191 is the last colour of the 0x4000-byte image.
  const struct { uint32_t index, before, after; } rows[] = {
      {0, 0x0000, 0x0000}, {1, 0x8000, 0x0000}, {2, 0x7FFF, 0xFFFF},
      {4000, 0x1234, 0x9234}, {8191, 0x8001, 0x8001},
  };
  for (const auto& r : rows) poke16(kUpload + 2 * r.index, r.before);
  port_test::guard_bytes g = guard({{kUpload, 0x4000}}, 64, 0xAA);
  call(kSemiMarkAt);
  for (const auto& r : rows) EXPECT_EQ(peek16(kUpload + 2 * r.index), r.after) << r.index;
  EXPECT_TRUE(g.intact());
}

TEST_F(ClutTest, BrightnessDarkensTheTwoStripsByLevel) {
  // Strip 1 at colour 16 of row 240 (working line 0), strip 2 at colour 0
  // of row 249 (working line 9).
  put_words(kStrips, {16u | 240u << 16, 0u | 249u << 16});
  // Colour 16 is 32 bytes into its line, and row 249 is 9 lines below row 240.
  const uint32_t strip1 = kWork + 32, strip2 = kWork + 9 * 512;
  const uint32_t colours[] = {0x7D34, 0x7FFF, 0x8421, 0x0C63, 0x0000};
  struct row { int32_t brightness; uint32_t out[5]; };
  // Each 5-bit channel loses a fixed amount and stops at 0, while bit 15 is kept. Up to 32,
  // negative levels included, the amount is 18; from 33 to 64 it is 8; at 65 the colours pass
  // unchanged. So 0x7D34, with channels 20, 9 and 31, becomes 2, 0 and 13, which is 0x3402, or 12,
  // 1 and 23, which is 0x5C2C.
  const row rows[] = {
      {32, {0x3402, 0x35AD, 0x8000, 0x0000, 0x0000}},
      {-5, {0x3402, 0x35AD, 0x8000, 0x0000, 0x0000}},
      {33, {0x5C2C, 0x5EF7, 0x8000, 0x0000, 0x0000}},
      {64, {0x5C2C, 0x5EF7, 0x8000, 0x0000, 0x0000}},
      {65, {0x7D34, 0x7FFF, 0x8421, 0x0C63, 0x0000}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.brightness);
    for (uint32_t s : {strip1, strip2}) {
      // The samples go to colours 0, 31, 62, 93 and 124, spread over the 128 colours of a strip.
      for (uint32_t i = 0; i < 5; ++i) poke16(s + 2 * (i * 31), colours[i]);
      // A non-zero fill, so that a colour the routine skips can't pass for a black one.
      fill(s + 0x4000, 256, 0x55);
    }
    poke16(kBrightness, uint32_t(r.brightness));
    port_test::guard_bytes g = guard({{strip1 + 0x4000, 256}, {strip2 + 0x4000, 256}}, 64, 0x66);
    call(kBrightnessAt);
    for (uint32_t s : {strip1, strip2}) {
      for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(peek16(s + 0x4000 + 2 * (i * 31)), r.out[i]) << i;
      EXPECT_EQ(peek16(s + 0x4000 + 2), 0u) << "colours between are written too";
      EXPECT_EQ(peek16(s + 2 * 93), 0x0C63u) << "the working image is left";
    }
    EXPECT_TRUE(g.intact());
  }
}

TEST_F(ClutTest, TheStripSaveCopiesThreeStrips) {
  for (uint32_t i = 0; i < 0x1400; ++i) poke8(kWork + i, i * 7);
  call(kStripsSaveAt);
  std::vector<port_test::import_call> copies = calls_of("func_800176DC");
  ASSERT_EQ(copies.size(), 3u);
  const uint32_t from[] = {0x800AD168, 0x800AD268, 0x800AE468};
  const uint32_t to[] = {0x80098B70, 0x80098C70, 0x80098D70};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(copies[i].args[0], from[i]);
    EXPECT_EQ(copies[i].args[1], to[i]);
    // This count is in 32-byte units, unlike the 16-byte units of the dirty-line copy: 8 * 32 =
    // 256.
    EXPECT_EQ(copies[i].args[2], 8u);
    EXPECT_EQ(bytes(to[i], 256), bytes(from[i], 256));
  }
}

}  // namespace

}  // namespace clut_test
