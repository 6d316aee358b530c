// Stage 1A's boss beam: the set-up, the growth and the end request, the
// aim from the owner part (the spin angle from the frame counter, the
// 16-bit wraps of the origin offset and step), the hit segments by length
// (segments, records and slots), the wall clip with its flash, and the
// touch test's slots below length / 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_beam_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x80120FEC, kInit = 0x80121028, kMain = 0x801210B8,
                   kAim = 0x80121164, kSegments = 0x80121418, kClip = 0x80121710,
                   kTouch = 0x801218D0;
constexpr uint32_t kStates = 0x801330DC, kCollision = 0x801330D0;
constexpr uint32_t kOwner = 0x8009CF88 + 268 * 20;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 9;

struct segment_call {
  int32_t x1, x0;
  uint32_t record;
  bool operator==(const segment_call&) const = default;
};

class St1aBeamTest : public St1aTest {
 protected:
  St1aBeamTest() {
    put_words(kStates, {kInit, kMain});
    beam = take(kPool268, 3, 21);
    poke8(beam, 1);
    poke8(beam + 2, 48);
    poke8(beam + 12, 20);
    fill(kOwner, 268, 0);
    for (const char* name : {"RotMatrixYXZ", "MulMatrix2", "func_800318D8"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80036294", [](const port_test::import_call&) { return kOwner; });
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      put_vector(c.args[2], v[0], v[1], v[2]);
      return 0u;
    });
    answer_import("func_8003430C", [this](const port_test::import_call& c) {
      segments.push_back({peek_s16(c.args[0]), peek_s16(c.args[2]), c.args[7]});
      return 1u;
    });
    answer_import("func_80049C54", [this](const port_test::import_call& c) {
      return uint32_t(wall_at != 0 && peek_s16(c.args[0]) == 1000 + wall_at);
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx) as_allocated(fx, false);
      return fx;
    });
  }
  // Origin x 1000 and one unit of x a step.
  void lay(int32_t length) {
    poke8(beam + 15, uint32_t(length));
    poke32(beam + 28, 1000u << 16);
    poke32(beam + 32, 0);
    poke32(beam + 36, 0);
    poke16(beam + 68, 256);
    poke16(beam + 70, 0);
    poke16(beam + 72, 0);
  }
  uint32_t beam = 0;
  int32_t v[3] = {0, 0, -4096};
  std::vector<segment_call> segments;
  int32_t wall_at = 0;
  uint32_t fx = kFx;
};

TEST_F(St1aBeamTest, SegmentsRecordsAndSlotsByLength) {
  const uint32_t r = 0;  // record offsets from the first slot
  const struct {
    int32_t length;
    std::vector<segment_call> calls;
  } cases[] = {
      {0, {}},
      {1, {{1001, 1000, r}}},
      {7, {{1007, 1000, r}}},
      {13, {{1006, 1001, r}, {1013, 1008, r + 4}}},
      {64,
       {{1006, 1001, r}, {1014, 1009, r + 4}, {1022, 1017, r + 8}, {1030, 1025, r + 12},
        {1038, 1033, r + 16}, {1046, 1041, r + 20}, {1054, 1049, r + 24}, {1062, 1057, r + 28}}},
      {69,
       {{1006, 1001, r}, {1014, 1009, r + 4}, {1022, 1017, r + 8}, {1030, 1025, r + 12},
        {1038, 1033, r + 16}, {1046, 1041, r + 20}, {1054, 1049, r + 24}, {1062, 1057, r + 28}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    segments.clear();
    forget_calls();
    lay(c.length);
    fill(beam + 204, 64, 0xFF);
    std::vector<segment_call> want = c.calls;
    for (auto& s : want) s.record += beam + 204;
    // Each segment between two points on the routine's frame, with the
    // beam's slot id and attack word; its 8-byte result slot cleared.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    for (uint32_t k = 0; k < want.size(); ++k) {
      calls.push_back({"func_8003430C", {port_test::any_word, 72, port_test::any_word, 72, 512,
                                         0xA000, 21, want[k].record, 0x09000030, 0, 128}});
      writes.insert(writes.end(), {{204 + 8 * k, 4, 0}, {208 + 8 * k, 4, 0}});
    }
    expect_calls(calls);
    expect_effect(beam, writes);
    call(kSegments, beam);
    EXPECT_EQ(segments.size(), want.size());
    EXPECT_TRUE(segments == want);
    // Slot k (8 bytes at +204 + 8 k) cleared for each segment k.
    for (uint32_t k = 0; k < 8; ++k)
      EXPECT_EQ(peek32(beam + 204 + 8 * k), k < want.size() ? 0u : 0xFFFFFFFFu) << k;
    if (!want.empty()) {
      const auto first = calls_of("func_8003430C")[0];
      EXPECT_EQ(first.args[1], 72u);
      EXPECT_EQ(first.args[3], 72u);
      EXPECT_EQ(first.args[4], 512u);
      EXPECT_EQ(first.args[5], 0xA000u);
      EXPECT_EQ(first.args[6], 21u);
      EXPECT_EQ(first.args[8], 0x09000030u);
      EXPECT_EQ(first.args[9], 0u);
      EXPECT_EQ(first.args[10], 128u);
    }
  }
}

// A wall at the first step: the clip is 1, the flash at the origin; with no
// free work the clip holds all the same.
TEST_F(St1aBeamTest, AWallAtTheFirstStepClipsToOneWithAFlashAtTheOrigin) {
  lay(24);
  wall_at = 1;
  // The flash: the allocator's header with the contact effect's bytes over
  // it, placed at the point before the wall (the slot keeps the pattern
  // elsewhere).
  const auto flash_at = [](uint32_t x) {
    return merged({handed(), {{0, 1, 1}, {2, 1, 30}, {3, 1, 1}, {28, 2, x}, {30, 2, 0}, {32, 2, 0}}});
  };
  // Each step's wall test from the point before it (both on the frame).
  const auto walls = [](uint32_t steps, bool flash) {
    std::vector<port_test::expected_call> out;
    for (uint32_t i = 0; i < steps; ++i)
      out.push_back({"func_80049C54", {port_test::any_word, port_test::any_word, kCollision, 0xFFFF}});
    if (flash) out.push_back({"func_80031618", {}});
    return out;
  };
  expect_calls(walls(1, true));
  expect_effect(beam, {});
  expect_effect(kFx, flash_at(1000));
  EXPECT_EQ(call(kClip, beam), 1u);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek8(kFx + 2), 30u);
  EXPECT_EQ(peek8(kFx + 3), 1u);
  expect_svector(kFx + 28, 1000, 0, 0);
  EXPECT_EQ(calls_of("func_80049C54")[0].args[2], kCollision);
  EXPECT_EQ(calls_of("func_80049C54")[0].args[3], 0xFFFFu);
  fx = 0;
  expect_calls(walls(1, true));
  EXPECT_EQ(call(kClip, beam), 1u);
  // A wall at step 17: the flash at step 16; none within the length: 0.
  fx = kFx;
  wall_at = 17;
  expect_calls(walls(17, true));
  expect_effect(kFx, flash_at(1016));
  EXPECT_EQ(call(kClip, beam), 17u);
  expect_svector(kFx + 28, 1016, 0, 0);
  wall_at = 25;
  expect_calls(walls(24, false));
  EXPECT_EQ(call(kClip, beam), 0u);
  lay(0);
  wall_at = 0;
  forget_calls();
  EXPECT_EQ(call(kClip, beam), 0u);
  EXPECT_TRUE(calls_of("func_80049C54").empty());
}

TEST_F(St1aBeamTest, TheTouchTestReadsSlotsBelowLengthOver8) {
  const struct {
    int32_t length;
    uint32_t slot;
    uint32_t word;
    uint32_t touch;
  } cases[] = {{15, 0, 0x01000000, 1}, {15, 0, 0x00FFFFFF, 0}, {15, 1, 0xFF000000, 0},
               {16, 1, 0xFF000000, 1}, {7, 0, 0xFF000000, 0},  {64, 7, 0x80000000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length * 100 + c.slot);
    fill(beam + 204, 64, 0);
    lay(c.length);
    poke32(beam + 204 + 8 * c.slot, c.word);
    EXPECT_EQ(call(kTouch, beam), c.touch);
  }
}

// The aim: the spin angle from the frame counter, the origin 15/256 of v
// out from the owner and the step 47 v / 2, both in their low 16 bits.
TEST_F(St1aBeamTest, TheAimSpinsWithTheFrameCounterAndWrapsIn16Bits) {
  poke16(kFrameCounter, 0x0013);
  put_svector(kOwner + 20, 0, 10, 0);
  v[0] = 2185;
  v[1] = 1395;
  v[2] = -100;
  poke8(beam + 15, 40);
  std::vector<uint32_t> angles;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    angles = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4), peek16(c.args[0] + 6)};
    EXPECT_EQ(c.args[1], beam + 140);
    return 0u;
  });
  std::vector<std::vector<int32_t>> scales;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scales.push_back({peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)});
    return 0u;
  });
  for (uint32_t k = 0; k < 32; k += 4) poke32(kOwner + 140 + k, 0x100 + k);
  // The owner from its slot id; the matrix built from the identity (the
  // turn, the product and the scales answered without stores here), the
  // axis taken through it, and the model's stretch.
  expect_calls({{"func_80036294", {20}},
                {"RotMatrixYXZ", {port_test::any_word, beam + 140}},
                {"ScaleMatrix", {beam + 140, port_test::any_word}},
                {"MulMatrix2", {port_test::any_word, beam + 140}},
                {"ApplyMatrix", {beam + 140, port_test::any_word, port_test::any_word}},
                {"ScaleMatrix", {beam + 140, port_test::any_word}}});
  expect_effect(beam, {{140, 2, 4096}, {142, 2, 0}, {144, 2, 0}, {146, 2, 0}, {148, 2, 4096},
                       {150, 2, 0}, {152, 2, 0}, {154, 2, 0}, {156, 2, 4096},
                       {160, 4, 0}, {164, 4, 0}, {168, 4, 0},
                       {28, 4, uint32_t(-8386816)}, {32, 4, 10 * 65536 + 20925 * 256},
                       {36, 4, uint32_t(-1500 * 256)},
                       {20, 2, uint16_t(-128)}, {22, 2, 91}, {24, 2, uint16_t(-6)},
                       {172, 2, uint16_t(-128)}, {174, 2, 91}, {176, 2, uint16_t(-6)},
                       {68, 2, uint16_t(-14189)}, {70, 2, uint16_t(-32754)},
                       {72, 2, uint16_t(-2350)},
                       {44, 2, uint16_t(-128)}, {46, 2, 91}, {48, 2, uint16_t(-6)},
                       {50, 2, peek16(beam + 26)},
                       {52, 4, uint32_t(-8386816)}, {56, 4, 10 * 65536 + 20925 * 256},
                       {60, 4, uint32_t(-1500 * 256)}, {64, 4, peek32(beam + 40)}});
  call(kAim, beam);
  EXPECT_EQ(angles, (std::vector<uint32_t>{1024, 0, 768, 0}));
  EXPECT_EQ(peek_s32(beam + 28), -8386816);  // 15 × 2185 = 32775 → -32761, × 256
  EXPECT_EQ(peek_s32(beam + 32), 10 * 65536 + 20925 * 256);
  EXPECT_EQ(peek_s32(beam + 36), -1500 * 256);
  expect_svector(beam + 20, -128, 91, -6);
  expect_svector(beam + 172, -128, 91, -6);
  EXPECT_EQ(peek_s16(beam + 68), -14189);  // 102695 / 2 = 51347
  EXPECT_EQ(peek_s16(beam + 70), -32754);  // 65565 / 2 = 32782
  EXPECT_EQ(peek_s16(beam + 72), -2350);
  EXPECT_EQ(words(beam + 44, 6), words(beam + 20, 6));
  EXPECT_EQ(scales, (std::vector<std::vector<int32_t>>{{4096, 4096, 4096}, {5120, 5120, 2560}}));
  const auto mul = calls_of("MulMatrix2");
  ASSERT_EQ(mul.size(), 1u);
  EXPECT_EQ(mul[0].args[1], beam + 140);
  EXPECT_EQ(words(mul[0].args[0], 8), words(kOwner + 140, 8));
}

// Set-up, then the growth by 8 to 64 (61 becomes 69, then 64), the clip
// and brightness from the previous frame's slots, the end request.
TEST_F(St1aBeamTest, TheBeamGrowsBrightensAndEndsOnRequest) {
  fill(beam + 204, 64, 0xAA);
  // The set-up aims along (0, 0, -4096) from an owner at the origin: the
  // origin 16 out on z (15 x -4096 in 16 bits, x 256) and the step the low
  // 16 bits of 47 x -4096 / 2; the matrix the identity (the fixture's
  // scales store nothing; the aim's case states their factors).
  std::vector<field_value> init = {
      {8, 4, 1}, {0, 1, 0x47}, {180, 4, 0x02202020}, {120, 4, kCollision},
      {140, 2, 4096}, {142, 2, 0}, {144, 2, 0}, {146, 2, 0}, {148, 2, 4096}, {150, 2, 0},
      {152, 2, 0}, {154, 2, 0}, {156, 2, 4096}, {160, 4, 0}, {164, 4, 0}, {168, 4, 0},
      {36, 4, 16u << 16}, {24, 2, 16}, {176, 2, 16}, {48, 2, 16}, {60, 4, 16u << 16},
      {72, 2, uint16_t(47 * -4096 / 2)}};
  for (uint32_t k = 0; k < 64; k += 4) init.push_back({204 + k, 4, 0});
  expect_calls({{kInit, {beam}}});
  expect_effect(beam, init);
  call(kClass, beam);
  EXPECT_EQ(peek32(beam + 8), 1u);
  EXPECT_EQ(peek8(beam) & 0x46, 0x46u);
  EXPECT_EQ(peek32(beam + 180), 0x02202020u);
  EXPECT_EQ(peek32(beam + 120), kCollision);
  EXPECT_EQ(words(beam + 204, 16), std::vector<uint32_t>(16, 0));
  EXPECT_TRUE(segments.empty());
  EXPECT_EQ(leading_args("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{beam, 0}}));
  // Each frame runs state 1's routine: the length changes, all else is
  // aimed as before.
  const auto frame = [&](uint32_t length, std::vector<field_value> more = {}) {
    more.push_back({15, 1, length});
    expect_calls({{kMain, {beam}}});
    expect_effect(beam, more);
    call(kClass, beam);
  };
  std::vector<int32_t> lengths;
  for (int i = 0; i < 9; ++i) {
    frame(uint32_t(std::min(8 * (i + 1), 64)));
    lengths.push_back(peek_s16(beam + 15) & 0xFF);
  }
  EXPECT_EQ(lengths, (std::vector<int32_t>{8, 16, 24, 32, 40, 48, 56, 64, 64}));
  poke8(beam + 15, 61);
  frame(69);
  EXPECT_EQ(peek8(beam + 15), 69u);
  frame(64);
  EXPECT_EQ(peek8(beam + 15), 64u);
  // A touching slot brightens the beam for the frame after.
  answer_import("func_8003430C", [this](const port_test::import_call& c) {
    poke32(c.args[7], 0x01000000);
    return 1u;
  });
  // Records 4 bytes apart, slots 8 apart: the slots cleared after their
  // records leave the touches in the words +208 to +232.
  std::vector<field_value> touched;
  for (uint32_t k = 208; k <= 232; k += 4) touched.push_back({k, 4, 0x01000000});
  frame(64, touched);
  EXPECT_EQ(peek32(beam + 180), 0x02202020u);
  poke32(beam + 204, 0x01000000);
  frame(64, {{180, 4, 0x02404040}, {204, 4, 0}});
  EXPECT_EQ(peek32(beam + 180), 0x02404040u);
  forget_calls();
  poke8(beam + 14, 1);
  // The release is answered without a store here.
  expect_calls({{kMain, {beam}}});
  expect_effect(beam, {});
  call(kClass, beam);
  EXPECT_EQ(leading_args("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{beam}}));
  EXPECT_TRUE(calls_of("func_80036294").empty());
}

}  // namespace st1a_beam_test
