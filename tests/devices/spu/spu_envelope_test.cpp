// Envelopes and volume sweeps, against levels worked out in closed form from
// the step and counter rules: a step happens when the counter is 1 or less,
// and the counter is then reloaded (1 << max(0, s - 11), four times that for
// exponential rises above 0x6000).
#include <vector>

#include "tests/devices/spu/spu_fixture.h"

namespace spu_envelope_test {

using namespace spu_test;

namespace {

// Envelope setting 1: attack (exponential, shift, step), decay shift,
// sustain level.
constexpr uint16_t adsr1(int exp, int shift, int step, int decay, int sustain_level) {
  return uint16_t(exp << 15 | shift << 10 | step << 8 | decay << 4 | sustain_level);
}

// The level register after each of `frames` frames.
std::vector<int32_t> levels(uint32_t v, int frames) {
  std::vector<int32_t> out;
  for (int f = 0; f < frames; ++f) {
    mix(1);
    out.push_back(rd(voice_reg(v, kLevel)));
  }
  return out;
}

class SpuEnvelope : public SpuTest {
 protected:
  void start(uint16_t a1, uint16_t a2) {
    put_flat_block(0x1000, 2, kFlagLoopAll);
    set_voice(0, {.adsr1 = a1, .adsr2 = a2});
    key_on(1);
  }
};

TEST_F(SpuEnvelope, AttackZeroPeaksOnTheThirdFrame) {
  start(0x0000, 0x0000);
  // 7 << 11 = 14336 a frame.
  EXPECT_EQ(levels(0, 3), (std::vector<int32_t>{14336, 28672, 0x7FFF}));
}

TEST_F(SpuEnvelope, FramesToPeak) {
  struct row {
    const char* name;
    uint16_t a1;
    int frames;
  };
  const row rows[] = {
      // Linear: step (7 - r) << max(0, 11 - s) every frame below shift 11.
      {"linear s5: 448 a frame, ceil(32767 / 448)", adsr1(0, 5, 0, 0, 15), 74},
      {"linear s11: 7 a frame, 32767 / 7", adsr1(0, 11, 0, 0, 15), 4681},
      // Above 11 the counter waits: step 4 every 4th frame, 8192 steps.
      {"linear s13 r3: 1 + 4 x 8191", adsr1(0, 13, 3, 0, 15), 32765},
      // Exponential: the wait is 4x once the level before a step is above
      // 0x6000. s8: 56 a step; steps 1-439 start at or below 0x6000, steps
      // 440-585 above it; the 586th reaches the peak: 1 + 439 + 146 x 4.
      {"exponential s8", adsr1(1, 8, 0, 0, 15), 1024},
      // s12: 7 a step, waits of 2 and then 8; steps 1-3511 below,
      // 3512-4680 above, the 4681st peaks: 1 + 3511 x 2 + 1169 x 8.
      {"exponential s12", adsr1(1, 12, 0, 0, 15), 16375},
      // s2 r1: 3072 a step; step 10 starts at 27648: 1 + 9 + 4.
      {"exponential s2 r1", adsr1(1, 2, 1, 0, 15), 14},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    start(r.a1, 0x0000);
    int frame = 0;
    int32_t level = 0;
    while (frame < 40000 && level != 0x7FFF) {
      mix(1);
      ++frame;
      level = rd(voice_reg(0, kLevel));
    }
    EXPECT_EQ(frame, r.frames);
  }
}

TEST_F(SpuEnvelope, DecayStopsAtTheSustainLevel) {
  // Attack 0x00 peaks on frame 3; decay starts on frame 4. The sustain
  // level (SL + 1) x 0x800 is tested before each frame's step; the sustain
  // phase (rising at full speed, 14336 a frame) starts the frame after.
  struct row {
    const char* name;
    uint16_t a1;
    std::vector<int32_t> from_frame_4;
  };
  const row rows[] = {
      // Decay s0 halves: L + ((-16384 x L) >> 15).
      {"s0, SL 3 (8192)", adsr1(0, 0, 0, 0, 3), {16383, 8191, 8191, 22527, 0x7FFF}},
      {"s0, SL 0 (2048)", adsr1(0, 0, 0, 0, 0), {16383, 8191, 4095, 2047, 2047, 16383}},
      // Decay s1 takes a quarter: L + ((-8192 x L) >> 15).
      {"s1, SL 4 (10240)",
       adsr1(0, 0, 0, 1, 4),
       {24575, 18431, 13823, 10367, 7775, 7775, 22111, 0x7FFF}},
      // SL 15: 0x8000 is above any level, the decay ends at once.
      {"SL 15", adsr1(0, 0, 0, 0, 15), {0x7FFF, 0x7FFF, 0x7FFF}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    start(r.a1, 0x0000);
    levels(0, 3);
    EXPECT_EQ(levels(0, int(r.from_frame_4.size())), r.from_frame_4);
  }
}

// A decay that waits (shift 13: a step every 4th frame) takes its first
// step on the frame after the peak (frame 4), and the output takes the new
// level one frame later: frames 6-8 are heard at 32759, frame 9 at 32751.
TEST_F(SpuEnvelope, ASlowDecayStepsOnTheFrameAfterThePeak) {
  start(adsr1(0, 0, 0, 13, 0), 0x0000);
  EXPECT_EQ(levels(0, 9), (std::vector<int32_t>{14336, 28672, 0x7FFF, 32759, 32759, 32759, 32759,
                                                32751, 32751}));
  spu_reset();
  wr(kControl, kOn);
  wr(kMainL, 0x4000);
  start(adsr1(0, 0, 0, 13, 0), 0x0000);
  const std::vector<int16_t> out = mix(9);
  const int32_t p = phase0(8192, 8192, 8192, 8192);
  EXPECT_EQ(out[2 * 5], vol(p, 32759));
  EXPECT_EQ(out[2 * 6], vol(p, 32759));
  EXPECT_EQ(out[2 * 7], vol(p, 32759));
  EXPECT_EQ(out[2 * 8], vol(p, 32751));
}

TEST_F(SpuEnvelope, SustainDecreasesByItsSetting) {
  struct row {
    const char* name;
    uint16_t a2;
    std::vector<int32_t> from_frame_4;
  };
  const row rows[] = {
      // Linear, s4, rate 2: (2 - 8) << 7 = -768 a frame.
      {"linear s4 r2", 0x4000 | 4 << 8 | 2 << 6, {0x7FFF, 32767 - 768, 32767 - 1536}},
      // Exponential s0 r0: (-16384 x L) >> 15.
      {"exponential s0", 0xC000, {0x7FFF, 16383, 8191, 4095}},
      // Linear s13 r0: -8 every 4th frame.
      {"linear s13 waits", 0x4000 | 13 << 8, {0x7FFF, 32759, 32759, 32759, 32759, 32751}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    start(adsr1(0, 0, 0, 0, 15), r.a2);
    levels(0, 3);
    EXPECT_EQ(levels(0, int(r.from_frame_4.size())), r.from_frame_4);
  }
}

TEST_F(SpuEnvelope, ReleaseRunsToOff) {
  struct row {
    const char* name;
    uint16_t a2;  // release bits 0-5; sustain rising at full speed
    int off_frame;
    int32_t level_before_off;
  };
  const row rows[] = {
      // Linear s0: -16384; 16383, then -1 is below 1.
      {"linear s0", 0x00, 2, 16383},
      // Linear s8: -64 a frame; 32767 - 64 x 511 = 63, then below 1.
      {"linear s8", 0x08, 512, 63},
      // Linear s13: -8 every 4th frame, 4096 steps: 1 + 4 x 4095.
      {"linear s13", 0x0D, 16381, 7},
      // Exponential s0 halves: 16383, 8191, ... 3, 1, then 0.
      {"exponential s0", 0x20, 15, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    start(adsr1(0, 0, 0, 0, 15), r.a2);
    levels(0, 5);
    key_off(1);
    int frame = 0;
    int32_t level = 0x7FFF, before = 0;
    while (frame < 20000 && level != 0) {
      before = level;
      mix(1);
      ++frame;
      level = rd(voice_reg(0, kLevel));
    }
    EXPECT_EQ(frame, r.off_frame);
    EXPECT_EQ(before, r.level_before_off);
    // An off voice stays off: a second key off and more frames change nothing.
    key_off(1);
    std::vector<int16_t> out = mix(4);
    for (int16_t s : out) EXPECT_EQ(s, 0);
  }
}

TEST_F(SpuEnvelope, OutputUsesTheLevelBeforeTheTick) {
  wr(kMainL, 0x4000);
  wr(kMainR, 0x4000);
  start(adsr1(0, 0, 0, 0, 15), 0x00);
  mix(10);
  key_off(1);
  // Steady sample phase0(8192 x 4) = 8157 at levels 0x7FFF, then 16383;
  // the release then ends in the tick of the second frame.
  std::vector<int16_t> out = mix(3);
  EXPECT_EQ(out[0], vol(8157, 0x7FFF));
  EXPECT_EQ(out[2], vol(8157, 16383));
  EXPECT_EQ(out[4], 0);
}

TEST_F(SpuEnvelope, LevelRegisterHoldsTheLevel) {
  // Sustain rising at shift 31 steps once and then waits 2^20 frames.
  start(adsr1(0, 0, 0, 0, 15), 31 << 8);
  levels(0, 6);
  wr(voice_reg(0, kLevel), 0x1234);
  EXPECT_EQ(levels(0, 3), (std::vector<int32_t>{0x1234, 0x1234, 0x1234}));

  // A voice that is off reads 0 after each frame, whatever was written.
  wr(voice_reg(5, kLevel), 0x5555);
  EXPECT_EQ(rd(voice_reg(5, kLevel)), 0x5555);
  mix(1);
  EXPECT_EQ(rd(voice_reg(5, kLevel)), 0);
}

// ---- sweeps ----------------------------------------------------------------------

// A sweep register: exponential, decreasing, negative, shift, step.
constexpr uint16_t sweep(int exp, int dec, int neg, int shift, int step) {
  return uint16_t(0x8000 | exp << 14 | dec << 13 | neg << 12 | shift << 2 | step);
}

TEST_F(SpuTest, MainVolumeSweeps) {
  struct row {
    const char* name;
    uint16_t before;  // a plain volume setting the starting level
    uint16_t reg;
    std::vector<int32_t> volumes;  // 0x1B8 after each frame, as signed
  };
  const row rows[] = {
      {"linear up s8: 56 a frame", 0x0000, sweep(0, 0, 0, 8, 0), {56, 112, 168, 224}},
      {"linear up s0 r3 from 0x4000: 8192, clamped", 0x2000, sweep(0, 0, 0, 0, 3),
       {24576, 0x7FFF, 0x7FFF}},
      {"linear up s13: 7 every 4th frame", 0x0000, sweep(0, 0, 0, 13, 0), {7, 7, 7, 7, 14, 14}},
      {"linear down s4: -1024 a frame", 0x2000, sweep(0, 1, 0, 4, 0),
       {15360, 14336, 13312}},
      {"linear down to 0 stays 0", 0x0100, sweep(0, 1, 0, 0, 0), {0, 0}},
      {"exponential down s0 halves", 0x2000, sweep(1, 1, 0, 0, 0), {8192, 4096, 2048}},
      // Level 0x6000: the first step waits 1; later levels are above 0x6000
      // and wait 4.
      {"exponential up s8 slows above 0x6000", 0x3000, sweep(1, 0, 0, 8, 0),
       {24632, 24688, 24688, 24688, 24688, 24744, 24744}},
      {"negative phase", 0x0000, sweep(0, 0, 1, 8, 0), {-56, -112, -168}},
      {"plain 0x3FFF", 0x0000, 0x3FFF, {0x7FFE, 0x7FFE}},
      {"plain 0x4000", 0x0000, 0x4000, {-0x8000, -0x8000}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spu_reset();
    wr(kMainL, r.before);
    mix(1);
    wr(kMainL, r.reg);
    for (size_t f = 0; f < r.volumes.size(); ++f) {
      mix(1);
      EXPECT_EQ(int16_t(rd(kMainNowL)), r.volumes[f]) << "frame " << f + 1;
    }
  }
}

TEST_F(SpuTest, VoiceVolumeSweepsScaleTheVoice) {
  put_flat_block(0x1000, 2, kFlagLoopAll);
  set_voice(0, {.vol_l = 0x0000});
  key_on_full(0);
  mix(10);  // steady: 8156 heard at volume -0x8000
  wr(voice_reg(0, kVolL), sweep(0, 0, 0, 8, 0));
  std::vector<int16_t> out = mix(4);
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(out[2 * f], -vol(8156, 56 * (f + 1))) << f;
    EXPECT_EQ(out[2 * f + 1], 8156);
  }
}

}  // namespace

}  // namespace spu_envelope_test
