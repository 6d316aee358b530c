// Voices: block decoding, key on, pitch, block flags, volumes, the control
// register's gate, noise, pitch modulation and the Gaussian table.
#include <array>
#include <vector>

#include "port/devices/spu_gauss_table.h"
#include "tests/devices/spu/spu_fixture.h"

namespace spu_voice_test {

using namespace spu_test;

namespace {

constexpr std::array<int, 28> kNibbles = {7,  -8, 3, -1, 0, 5, -3, 2, 6,  -6, 1, 1, -2, 4,
                                          7,  7,  7, -8, -8, 0, 2, -5, 3, 0, 0, -1, 6, -7};

struct decode_case {
  const char* name;
  uint8_t header;  // shift | filter << 4
  std::array<int32_t, 28> samples;
};

// Samples worked out by hand from s = (nibble << 12 >> shift) +
// ((s1 K0 + s2 K1 + 32) >> 6), clamped, for the nibbles above.
const decode_case kDecodeCases[] = {
    {"filter 0, shift 4", 0x04,
     {1792, -2048, 768,  -256, 0,     1280,  -768,  512, 1536, -1536, 256, 256,  -512, 1024,
      1792, 1792,  1792, -2048, -2048, 0,    512,  -1280, 768, 0,     0,   -256, 1536, -1792}},
    {"filter 1, shift 4", 0x14,
     {1792, -368, 423,  141,  132,  1404, 548,  1026, 2498, 806, 1012, 1205, 618,  1603,
      3295, 4881, 6368, 3922, 1629, 1527, 1944, 543,  1277, 1197, 1122, 796, 2282, 347}},
    {"filter 2, shift 4", 0x24,
     {1792, 1172,  1418,  1340,  1256,  2448,  2610,  3213,  5189, 5177, 5342, 5649, 5298, 5954,
      8186, 11664, 16100, 17405, 16145, 14869, 14112, 11996, 10857, 9762, 8720, 7481, 7893, 6312}},
    {"filter 3, shift 4", 0x34,
     {1792, 696,  294,  -404, -871,  293,   429,   917,   2571,  1613, 516,  -340, -1476, -944,
      1615, 5076, 8177, 6111, 282,   -4820, -7111, -8027, -5412, -1389, 2524, 4803, 6722, 4373}},
    {"filter 4, shift 4", 0x44,
     {1792, 1368,  1696,  1695,  1641,  2819,  3067,  3716,  5744, 5930, 6175, 6468, 6029, 6453,
      8441, 11833, 16435, 18188, 17215, 15765, 14425, 11438, 9048, 6525, 3956, 1168, 54, -2784}},
    {"filter 6 acts as 4", 0x64,
     {1792, 1368,  1696,  1695,  1641,  2819,  3067,  3716,  5744, 5930, 6175, 6468, 6029, 6453,
      8441, 11833, 16435, 18188, 17215, 15765, 14425, 11438, 9048, 6525, 3956, 1168, 54, -2784}},
    {"shift 13 acts as 9, filter 1", 0x1D,
     {56,  -11, 14,  5,   5,  45, 18, 33, 79, 26, 32, 38, 20, 51,
      104, 154, 200, 124, 52, 49, 62, 18, 41, 38, 36, 26, 72, 12}},
    {"filter 4, shift 0, clamped both ways", 0x40,
     {28672, 21888, 27132, 27104,  26231,  32767,  25583,  26241,  32767,  13285,
      -1299, -10835, -27628, -26124, 4774,   32767,  32767,  -1025,  -32768, -32768,
      -23552, -32768, -28096, -22838, -17195, -15463, 11220, 7213}},
};

TEST_F(SpuTest, BlocksDecodeForEachFilterAndShift) {
  for (const decode_case& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_block(0x1000, c.header, 0, kNibbles);
    set_voice(0, {});
    key_on_full(0);
    // At pitch 0x1000 the phase stays 0 and frame f (from 1) interpolates
    // samples f-5 .. f-2; the level is 0x7FFF throughout.
    std::vector<int16_t> out = mix(29);
    auto d = [&](int i) { return i < 0 ? 0 : c.samples[i]; };
    for (int f = 1; f <= 29; ++f) {
      int32_t sample = phase0(d(f - 5), d(f - 4), d(f - 3), d(f - 2));
      ASSERT_EQ(out[2 * (f - 1)], heard(sample)) << "frame " << f;
      ASSERT_EQ(out[2 * (f - 1) + 1], heard(sample)) << "frame " << f;
    }
  }
}

TEST_F(SpuTest, KeyOnDecodesTheStartBlockAtOnceAndClearsTheEndFlag) {
  put_flat_block(0x1000, 2, kFlagEnd);
  set_voice(0, {.start = 0x1000});
  key_on_full(0);
  mix(30);
  ASSERT_EQ(end_flags(), 1u);

  key_on_full(0);  // register +6 = 0x200
  EXPECT_EQ(end_flags(), 0u);
  // The block was decoded by the key on: changing sound RAM now does not
  // change what plays.
  put_flat_block(0x1000, -5, kFlagEnd);
  std::vector<int16_t> out = mix(6);
  EXPECT_EQ(out[2 * 5], heard(phase0(8192, 8192, 8192, 8192)));
}

TEST_F(SpuTest, PitchSetsHowFastSamplesAreConsumed) {
  // A single block with the end flag: the end flag rises when the 29th
  // sample is wanted, after 29 x 4096 of pitch counter.
  struct row {
    uint16_t pitch;
    int end_frame;
  };
  const row rows[] = {{0x1000, 29}, {0x2000, 15}, {0x0800, 58}, {0x0C00, 39},
                      {0x4000, 8},  {0x8000, 8},  {0xFFFF, 8}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.pitch);
    spu_reset();
    wr(kControl, kOn);
    put_flat_block(0x1000, 1, kFlagEnd);
    set_voice(3, {.pitch = r.pitch});
    key_on(1u << 3);
    int frame = 0;
    while (frame < 100 && !(end_flags() & (1u << 3))) {
      mix(1);
      ++frame;
    }
    EXPECT_EQ(frame, r.end_frame);
  }
}

TEST_F(SpuTest, EndWithoutRepeatSilencesTheVoice) {
  for (bool repeat_written : {false, true}) {
    SCOPED_TRACE(repeat_written);
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 1, kFlagEnd);
    put_flat_block(0x3000, 3, kFlagLoopAll);
    set_voice(5, {});
    key_on_full(5);
    if (repeat_written) wr(voice_reg(5, kRepeat), 0x3000 / 8);
    std::vector<int16_t> out = mix(28);
    EXPECT_EQ(out[2 * 27], heard(phase0(4096, 4096, 4096, 4096)));
    EXPECT_EQ(end_flags(), 0u);
    EXPECT_EQ(rd(voice_reg(5, kLevel)), 0x7FFF);
    out = mix(40);  // frame 29 wants the 29th sample
    EXPECT_EQ(end_flags(), 1u << 5);
    EXPECT_EQ(rd(voice_reg(5, kLevel)), 0);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(out[i], 0) << i;
  }
}

TEST_F(SpuTest, EndWithRepeatJumpsToTheRepeatAddress) {
  struct row {
    const char* name;
    bool write_before_key_on;
    int32_t steady;  // what the repeat address holds
  };
  // Without a write the repeat address is still 0 from the reset; sound
  // RAM there is silent, but the voice keeps playing.
  const row rows[] = {{"repeat address written", true, 8192}, {"left at 0", false, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 1, kFlagEndRepeat);
    put_flat_block(0x2000, 2, kFlagEndRepeat);
    set_voice(0, {});
    if (r.write_before_key_on) wr(voice_reg(0, kRepeat), 0x2000 / 8);
    key_on_full(0);
    std::vector<int16_t> out = mix(200);
    EXPECT_EQ(end_flags(), 1u);
    EXPECT_EQ(rd(voice_reg(0, kLevel)), 0x7FFF);
    EXPECT_EQ(out[2 * 199], heard(phase0(r.steady, r.steady, r.steady, r.steady)));
  }
}

TEST_F(SpuTest, LoopStartSetsTheRepeatAddressUnlessTheGameWroteIt) {
  struct row {
    const char* name;
    int when;  // 0 no write, 1 before the key on, 2 after it
    int32_t looped;
  };
  const row rows[] = {{"no write: loop start wins", 0, 8192},
                      {"write before key on is forgotten", 1, 8192},
                      {"write after key on wins", 2, -8192}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 1, 0);
    put_flat_block(0x1010, 2, kFlagLoopStart);
    put_flat_block(0x1020, 3, kFlagEndRepeat);
    put_flat_block(0x3000, -2, kFlagEndRepeat);
    set_voice(0, {});
    if (r.when == 1) wr(voice_reg(0, kRepeat), 0x3000 / 8);
    key_on_full(0);
    if (r.when == 2) wr(voice_reg(0, kRepeat), 0x3000 / 8);
    // Blocks play on frames 1-28, 29-56 and 57-84; the repeat from 85.
    std::vector<int16_t> out = mix(84);
    EXPECT_EQ(out[2 * 83], heard(phase0(12288, 12288, 12288, 12288)));
    out = mix(10);
    EXPECT_EQ(out[2 * 9], heard(phase0(r.looped, r.looped, r.looped, r.looped)));
    EXPECT_EQ(end_flags(), 1u);
  }
}

TEST_F(SpuTest, KeyOnOfALoopStartBlockRepeatsFromTheStart) {
  put_flat_block(0x1000, 2, kFlagLoopStart);
  put_flat_block(0x1010, 3, kFlagEndRepeat);
  set_voice(0, {});
  key_on_full(0);
  std::vector<int16_t> out = mix(56 + 10);
  EXPECT_EQ(out[2 * 65], heard(phase0(8192, 8192, 8192, 8192)));
}

TEST_F(SpuTest, VoiceVolumesScaleEachSide) {
  // A looping flat block of 8192 is heard steadily as 8156 at volume
  // -0x8000; main volumes of -0x8000 invert the side once more.
  struct row {
    uint16_t reg;
    int32_t volume;  // the register read as a volume
  };
  const row rows[] = {{0x3FFF, 0x7FFE}, {0x4000, -0x8000}, {0x0000, 0},
                      {0x2000, 0x4000}, {0x6000, -0x4000}, {0x7FFF, -2}};
  for (const row& left : rows) {
    SCOPED_TRACE(left.reg);
    const row& right = rows[(&left - rows + 1) % std::size(rows)];
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 2, kFlagLoopAll);
    set_voice(0, {.vol_l = left.reg, .vol_r = right.reg});
    key_on_full(0);
    std::vector<int16_t> out = mix(10);
    EXPECT_EQ(out[18], -vol(8156, left.volume));
    EXPECT_EQ(out[19], -vol(8156, right.volume));
  }
}

TEST_F(SpuTest, MainVolumesScaleTheDrySum) {
  struct row {
    uint16_t reg;
    int32_t volume;
  };
  const row rows[] = {{0x3FFF, 0x7FFE}, {0x4000, -0x8000}, {0x1000, 0x2000}, {0x0000, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.reg);
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, r.reg);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 2, kFlagLoopAll);
    set_voice(0, {});
    key_on_full(0);
    std::vector<int16_t> out = mix(10);
    EXPECT_EQ(out[18], vol(-8156, r.volume));
    EXPECT_EQ(out[19], 8156);
    EXPECT_EQ(rd(kMainNowL), uint16_t(r.volume));
  }
}

TEST_F(SpuTest, WithoutEnableOrUnmuteFramesAreSilentButVoicesRun) {
  for (uint16_t control : {0x0000, 0x4000, 0x8000, 0x3FFF, 0xC000}) {
    SCOPED_TRACE(control);
    spu_reset();
    wr(kControl, control);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 2, kFlagEnd);
    set_voice(0, {});
    key_on_full(0);
    std::vector<int16_t> out = mix(28);
    int16_t expected = control == 0xC000 ? heard(phase0(8192, 8192, 8192, 8192)) : 0;
    EXPECT_EQ(out[2 * 27], expected);
    EXPECT_EQ(rd(voice_reg(0, kLevel)), 0x7FFF);
    mix(1);
    EXPECT_EQ(end_flags(), 1u);
  }
}

TEST_F(SpuTest, KeyBitsBeyondVoice23NameNoVoice) {
  for (uint32_t v = 16; v < 24; ++v) set_voice(v, {});
  put_flat_block(0x1000, 2, kFlagLoopAll);
  wr(kKeyOnHi, 0xFF00);
  EXPECT_EQ(rd(kKeyOnHi), 0xFF00);
  std::vector<int16_t> out = mix(20);
  for (int16_t s : out) ASSERT_EQ(s, 0);
  for (uint32_t v = 16; v < 24; ++v) EXPECT_EQ(rd(voice_reg(v, kLevel)), 0) << v;

  wr(kKeyOnHi, 0xFF80);  // voice 23 and eight names of nothing
  mix(5);
  EXPECT_EQ(rd(voice_reg(23, kLevel)), 0x7FFF);
  EXPECT_EQ(rd(voice_reg(22, kLevel)), 0);
  wr(kKeyOffHi, 0xFF00);  // no voice: 23 keeps playing
  mix(1);
  EXPECT_EQ(rd(voice_reg(23, kLevel)), 0x7FFF);
  wr(kKeyOffHi, 0x0080);
  mix(1);
  EXPECT_LT(rd(voice_reg(23, kLevel)), 0x7FFF);
}

TEST_F(SpuTest, NoiseFollowsItsShiftRegister) {
  // Register r: r = r << 1 | (1 - parity of bits 15, 12, 11 and 10), from
  // 1, stepped when the counter (less step + 4 a frame) goes negative.
  struct row {
    uint16_t control;
    std::vector<int32_t> values;  // the register as a sample, frame by frame
  };
  const row rows[] = {
      // shift 13, step 0: counter 0, -4 (+16), 8, 4, 0, -4 ...: every 4th frame.
      {0xC000 | 13 << 10, {3, 3, 3, 3, 7, 7, 7, 7, 15, 15, 15, 15, 31, 31, 31, 31, 63}},
      // shift 15, step 3: the counter runs short every frame.
      {0xC000 | 15 << 10 | 3 << 8,
       {3,      7,      15,     31,    63,    127,    255,   511,   1023,  2047,
        4094,   8189,   16378,  32756, -24,   -47,    -93,   -185,  -369,  -737,
        -1473,  -2946,  -5892,  -11783, -23565, 18406, -28724, 8088,  16176, 32352,
        -832,   -1663,  -3326,  -6651, -13301, -26602, 12332, 24664, -16207, -32414}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.control);
    spu_reset();
    wr(kControl, r.control);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 2, kFlagLoopAll);
    set_voice(1, {});
    wr(kNoiseOn, 1u << 1);
    key_on_full(1);
    std::vector<int16_t> out = mix(int(r.values.size()));
    for (size_t f = 0; f < r.values.size(); ++f)
      ASSERT_EQ(out[2 * f], heard(r.values[f])) << "frame " << f + 1;
  }
}

TEST_F(SpuTest, PitchModulationUsesThePreviousVoicesOutputOfTheSameFrame) {
  // Voice 0 plays a steady 28672 at level 0x7FFF: its outputs are 0, -1,
  // 4260, 24352, then 28558 on. Voice 1's step is
  // (pitch x (output of voice 0 + 0x8000)) >> 15, kept to 16 bits and
  // capped at 0x4000; its single end block ends once the steps add up to
  // 29 x 4096.
  struct row {
    const char* name;
    uint16_t pitch;
    int end_frame;
  };
  const row rows[] = {
      {"steps 4096, 4095, 4628, 7140, then 7665", 0x1000, 17},
      {"capped at 0x4000 from frame 4", 0x3000, 8},
      {"kept to 16 bits: 68992 becomes 3456", 0x9000, 20},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    wr(kControl, kOn);
    put_flat_block(0x1000, 7, kFlagLoopAll);
    put_flat_block(0x2000, 1, kFlagEnd);
    set_voice(0, {.start = 0x1000});
    set_voice(1, {.start = 0x2000, .pitch = r.pitch});
    wr(kPitchMod, 0x0003);  // voice 0's bit names nothing
    key_on(0x3);
    wr(voice_reg(0, kLevel), 0x7FFF);
    int frame = 0;
    while (frame < 100 && !(end_flags() & 2)) {
      mix(1);
      ++frame;
    }
    EXPECT_EQ(frame, r.end_frame);
  }
}

TEST_F(SpuTest, VoiceZeroIgnoresItsPitchModulationBit) {
  // Voice 23 plays loudly; voice 0 must not take it as its modulator.
  put_flat_block(0x1000, 7, kFlagLoopAll);
  put_flat_block(0x2000, 1, kFlagEnd);
  set_voice(23, {.start = 0x1000});
  set_voice(0, {.start = 0x2000});
  wr(kPitchMod, 0x0001);
  key_on((1u << 23) | 1u);
  wr(voice_reg(23, kLevel), 0x7FFF);
  int frame = 0;
  while (frame < 100 && !(end_flags() & 1)) {
    mix(1);
    ++frame;
  }
  EXPECT_EQ(frame, 29);
}

// Voices 16-23 take their bits from the high words of the 24-voice masks:
// pitch modulation (0x192, also across the two words: voice 16 follows
// voice 15), noise (0x196) and the end flags (0x19E), at the same frames
// as voices 0-15 with the low words.
TEST_F(SpuTest, UpperVoicesTakeTheirBitsFromTheHighWords) {
  // Pitch modulation at pitch 0x1000 by a steady 28672: voice v's end block
  // ends on frame 17 instead of 29.
  for (uint32_t v : {1u, 16u, 17u, 23u}) {
    SCOPED_TRACE(v);
    spu_reset();
    wr(kControl, kOn);
    put_flat_block(0x1000, 7, kFlagLoopAll);
    put_flat_block(0x2000, 1, kFlagEnd);
    set_voice(v - 1, {.start = 0x1000});
    set_voice(v, {.start = 0x2000});
    wr(v < 16 ? kPitchMod : kPitchMod + 2, uint16_t(1u << (v & 15)));
    key_on((1u << (v - 1)) | (1u << v));
    wr(voice_reg(v - 1, kLevel), 0x7FFF);
    int frame = 0;
    while (frame < 100 && !(end_flags() & (1u << v))) {
      mix(1);
      ++frame;
    }
    EXPECT_EQ(frame, 17);
    EXPECT_EQ(rd(v < 16 ? kEndFlags : kEndFlagsHi), uint16_t(1u << (v & 15)));
  }
  // Noise at shift 13, step 0: 3 for four frames, then 7.
  for (uint32_t v : {1u, 16u, 23u}) {
    SCOPED_TRACE(v);
    spu_reset();
    wr(kControl, 0xC000 | 13 << 10);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
    put_flat_block(0x1000, 2, kFlagLoopAll);
    set_voice(v, {});
    wr(v < 16 ? kNoiseOn : kNoiseOn + 2, uint16_t(1u << (v & 15)));
    key_on_full(v);
    std::vector<int16_t> out = mix(5);
    const int32_t want[5] = {3, 3, 3, 3, 7};
    for (int f = 0; f < 5; ++f) EXPECT_EQ(out[2 * f], heard(want[f])) << "frame " << f + 1;
  }
}

// Two voices sounding together without modulation: each keeps its own
// pitch (voice 1's end block still ends on frame 29) and the frame is the
// sum of the two.
TEST_F(SpuTest, TwoVoicesWithoutModulationSumAndKeepTheirPitch) {
  put_flat_block(0x1000, 7, kFlagLoopAll);
  put_flat_block(0x2000, 1, kFlagEnd);
  set_voice(0, {.start = 0x1000});
  set_voice(1, {.start = 0x2000});
  wr(kPitchMod, 0x0000);
  key_on(0x3);
  wr(voice_reg(0, kLevel), 0x7FFF);
  wr(voice_reg(1, kLevel), 0x7FFF);
  std::vector<int16_t> out = mix(28);
  EXPECT_EQ(out[2 * 27], heard(phase0(28672, 28672, 28672, 28672)) +
                             heard(phase0(4096, 4096, 4096, 4096)));
  EXPECT_EQ(out[2 * 27 + 1], out[2 * 27]);
  EXPECT_EQ(end_flags(), 0u);
  mix(1);
  EXPECT_EQ(end_flags(), 3u) << "voice 0's looping block ends on frame 29 too";
  EXPECT_EQ(rd(voice_reg(1, kLevel)), 0) << "voice 1's single block has ended";
  EXPECT_EQ(rd(voice_reg(0, kLevel)), 0x7FFF);
}

TEST(SpuGaussTable, AnchorsOfThePublishedTable) {
  const int16_t* g = kSpuGaussTable;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g[i], -1) << i;
  EXPECT_EQ(g[255], 4807);
  EXPECT_EQ(g[256], 4871);
  EXPECT_EQ(g[257], 4935);
  EXPECT_EQ(g[258], 5000);
  EXPECT_EQ(g[259], 5065);
  EXPECT_EQ(g[508], 22957);
  EXPECT_EQ(g[509], 22960);
  EXPECT_EQ(g[510], 22962);
  EXPECT_EQ(g[511], 22963);
  for (int i = 1; i < 512; ++i) EXPECT_LE(g[i - 1], g[i]) << "the table rises at " << i;
}

TEST(SpuGaussTable, EveryPhaseSumsToUnity) {
  int at_32640 = 0;
  for (int i = 0; i < 256; ++i) {
    const int16_t* g = kSpuGaussTable;
    int sum = g[255 - i] + g[511 - i] + g[256 + i] + g[i];
    EXPECT_TRUE(sum == 32639 || sum == 32640 || sum == 32641) << "phase " << i << ": " << sum;
    at_32640 += sum == 32640;
  }
  EXPECT_GT(at_32640, 128);  // the exceptions are a few
}

}  // namespace

}  // namespace spu_voice_test
