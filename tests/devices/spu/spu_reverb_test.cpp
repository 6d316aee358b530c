// The reverb unit, driven by a single-sample impulse through a preset laid
// out so that each path is a plain delay: the same-side stage writes d units
// (of 8 bytes) ahead of where the first comb reads, so the echo comes
// 4 d half-rate runs (8 d frames) later; the all-pass stages have zero
// volume and offset 1 (a fixed delay each); the diffusion stage writes far
// away. Everything else is zero.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/devices/spu/spu_fixture.h"

namespace spu_reverb_test {

using namespace spu_test;

namespace {

constexpr uint32_t kApfOffset1 = 0x1C0, kApfOffset2 = 0x1C2, kIir = 0x1C4, kComb1 = 0x1C6;
constexpr uint32_t kSameL = 0x1D4, kSameR = 0x1D6, kCombL = 0x1D8, kCombR = 0x1DA;
constexpr uint32_t kDiffL = 0x1E4, kDiffR = 0x1E6;
constexpr uint32_t kApfL1 = 0x1F4, kApfR1 = 0x1F6, kApfL2 = 0x1F8, kApfR2 = 0x1FA;
constexpr uint32_t kInL = 0x1FC, kInR = 0x1FE;

constexpr uint32_t kBlocks = 0x10000;  // the voice's blocks, outside every work area
constexpr int kFrames = 200;
// First frame at which the echo of the impulse is heard with d = 0: the
// voice, the input filter, the half-rate run and the output filter
// together (measured once).
constexpr int kBaseLatency = 49;

struct preset {
  uint16_t base = 0x8000;  // register 0x1A2: work area from 0x40000
  int d = 0;
  uint16_t control = kOn | 0x0080;
  uint16_t out_vol = 0x7FFF, comb = 0x7FFF, in_vol = 0x7FFF, iir = 0x4000;
  uint32_t voice = 0;  // the voice that plays the impulse
};

// Renders the impulse through the preset; returns interleaved frames.
std::vector<int16_t> render(const preset& p) {
  spu_reset();
  wr(kControl, p.control);
  wr(kMainL, 0);  // the dry path is silent
  wr(kMainR, 0);
  wr(kRevOutL, p.out_vol);
  wr(kRevOutR, p.out_vol);
  wr(kInL, p.in_vol);
  wr(kInR, p.in_vol);
  wr(kIir, p.iir);
  wr(kComb1, p.comb);
  wr(kCombL, 0);
  wr(kSameL, uint16_t(p.d));
  wr(kCombR, 0x100);
  wr(kSameR, uint16_t(0x100 + p.d));
  wr(kDiffL, 0x600);
  wr(kDiffR, 0x700);
  wr(kApfOffset1, 1);
  wr(kApfOffset2, 1);
  wr(kApfL1, 0x200);
  wr(kApfR1, 0x300);
  wr(kApfL2, 0x400);
  wr(kApfR2, 0x500);
  wr(kRevBase, p.base);  // the current address starts at the base

  // Just below a work area from 0x40000: a value that must never be read.
  uint8_t* ram = spu_get_ram();
  if (p.base) {
    ram[p.base * 8 - 2] = 0x00;
    ram[p.base * 8 - 1] = 0x40;
  }

  // One sample of 28672 (nibble 7, shift 0) at the start of the second block.
  std::array<int, 28> impulse{};
  impulse[0] = 7;
  put_flat_block(kBlocks, 0, 0);
  put_block(kBlocks + 16, 0x00, 0, impulse);
  put_flat_block(kBlocks + 32, 0, kFlagLoopAll);
  set_voice(p.voice, {.start = kBlocks, .vol_l = 0x3FFF, .vol_r = 0x3FFF});
  wr(p.voice < 16 ? kReverbOn : kReverbOn + 2, uint16_t(1u << (p.voice & 15)));
  key_on_full(p.voice);
  return mix(kFrames);
}

int first_sound(const std::vector<int16_t>& out) {
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i]) return int(i / 2) + 1;
  return 0;
}

int32_t peak(const std::vector<int16_t>& out, int channel) {
  int32_t best = 0;
  for (size_t i = channel; i < out.size(); i += 2)
    if (std::abs(out[i]) > std::abs(best)) best = out[i];
  return best;
}

TEST_F(SpuTest, EchoMovesEightFramesPerOffsetUnit) {
  struct row {
    const char* name;
    uint16_t base;
  };
  // With current = base, the same-side stage's "previous sample" at d = 0
  // lies 2 bytes before the base: it must come from the end of sound RAM,
  // not from outside the work area.
  const row rows[] = {{"work area from 0x40000", 0x8000}, {"work area from 0", 0x0000}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<int16_t> at0 = render({.base = r.base, .d = 0});
    ASSERT_EQ(first_sound(at0), kBaseLatency);
    EXPECT_GT(peak(at0, 0), 1000);
    EXPECT_GT(peak(at0, 1), 1000);
    for (int d = 1; d <= 3; ++d) {
      SCOPED_TRACE(d);
      std::vector<int16_t> later = render({.base = r.base, .d = d});
      for (int f = 0; f < kFrames; ++f) {
        int from = f - 8 * d;
        for (int c = 0; c < 2; ++c)
          ASSERT_EQ(later[2 * f + c], from < 0 ? 0 : at0[2 * from + c]) << "frame " << f + 1;
      }
    }
  }
}

// Voices 16-23 reach the reverb through their bits in 0x19A.
TEST_F(SpuTest, UpperVoicesReachTheReverbThroughTheHighWord) {
  const std::vector<int16_t> voice0 = render({});
  ASSERT_EQ(first_sound(voice0), kBaseLatency);
  for (uint32_t v : {16u, 23u}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(render({.voice = v}), voice0);
  }
}

// An offset beyond the end of a small work area wraps inside the area: in a
// 32 KiB area from 0x78000 (0x1000 units) the same-side offset 0x1001 is
// offset 1, one unit (8 frames) after offset 0.
TEST_F(SpuTest, OffsetsBeyondTheWorkAreaWrapInsideIt) {
  const std::vector<int16_t> at1 = render({.base = 0xF000, .d = 1});
  ASSERT_EQ(first_sound(at1), kBaseLatency + 8);
  EXPECT_EQ(render({.base = 0xF000, .d = 0x1001}), at1);
  // Nothing is written below the area (the voice's blocks at 0x10000 are
  // the only bytes there).
  const uint8_t* ram = spu_get_ram();
  for (uint32_t a = 0x10100; a < 0x78000 - 2; ++a) ASSERT_EQ(ram[a], 0) << std::hex << a;
}

TEST_F(SpuTest, EchoSignAndSizeFollowTheVolumes) {
  const int32_t full = peak(render({}), 0);
  ASSERT_GT(full, 1000);
  struct row {
    const char* name;
    preset p;
    double ratio;
  };
  const row rows[] = {
      {"output volume negative", {.out_vol = 0x8001}, -1.0},
      {"output volume half", {.out_vol = 0x4000}, 0.5},
      {"comb volume half", {.comb = 0x4000}, 0.5},
      {"comb volume negative", {.comb = 0x8001}, -1.0},
      {"input volume half", {.in_vol = 0x4000}, 0.5},
      {"output volume 0", {.out_vol = 0}, 0.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<int16_t> out = render(r.p);
    EXPECT_NEAR(peak(out, 0), full * r.ratio, 3);
    EXPECT_NEAR(peak(out, 1), full * r.ratio, 3);
  }
}

TEST_F(SpuTest, WithoutBit7NothingIsWrittenToTheWorkArea) {
  for (uint16_t base : {uint16_t(0x8000), uint16_t(0)}) {
    SCOPED_TRACE(base);
    std::vector<int16_t> with = render({.base = base});
    EXPECT_NE(peak(with, 0), 0);

    preset p{.base = base, .control = kOn};
    render(p);  // sets everything up; mix again from a snapshot
    std::vector<uint8_t> before(spu_get_ram(), spu_get_ram() + kSpuRamBytes);
    std::vector<int16_t> out = mix(kFrames);
    EXPECT_EQ(std::memcmp(before.data(), spu_get_ram(), kSpuRamBytes), 0);
    for (int16_t s : out) ASSERT_EQ(s, 0);
  }
}

TEST_F(SpuTest, CdAudioReachesTheReverbOnlyWithControlBit2) {
  for (bool into_reverb : {false, true}) {
    SCOPED_TRACE(into_reverb);
    preset p;
    render(p);  // the preset, with the voice's impulse played out
    mix(400);
    uint16_t control = kOn | 0x0080 | 0x0001 | (into_reverb ? 0x0004 : 0);
    wr(kControl, control);
    wr(kCdL, 0x7FFF);
    wr(kCdR, 0x7FFF);
    std::vector<int16_t> cd(2 * 3000, 0);
    cd[0] = cd[1] = 20000;
    spu_cd_push(cd.data(), 3000);
    std::vector<int16_t> out = mix(kFrames);
    EXPECT_EQ(peak(out, 0) != 0, into_reverb);
    EXPECT_EQ(peak(out, 1) != 0, into_reverb);
  }
}

TEST_F(SpuTest, SameSideStageHoldsFullScaleWithoutWrapping) {
  // CD audio at full scale into the reverb, a wall reflection of a full-scale
  // work-area sample and IIR -0x8000: the stage wants 2 x previous - input -
  // wall, far below -32768, every run. The sum (input + wall - previous) x IIR
  // passes 2^31 in magnitude; it must clamp, not wrap.
  constexpr uint32_t kWall = 0x1CE, kSameSrcL = 0x1E0;
  wr(kControl, kOn | 0x0080 | 0x0001 | 0x0004);
  wr(kMainL, 0);
  wr(kMainR, 0);
  wr(kCdL, 0x7FFF);
  wr(kCdR, 0x7FFF);
  wr(kRevOutL, 0x7FFF);
  wr(kInL, 0x7FFF);
  wr(kIir, 0x8000);
  wr(kWall, 0x7FFF);
  wr(kComb1, 0x7FFF);
  wr(kSameL, 1);
  wr(kCombL, 1);
  wr(kSameSrcL, 0x100);
  wr(kDiffL, 0x600);
  wr(kDiffR, 0x700);
  wr(kApfOffset1, 1);
  wr(kApfOffset2, 1);
  wr(kApfL1, 0x200);
  wr(kApfR1, 0x300);
  wr(kApfL2, 0x400);
  wr(kApfR2, 0x500);
  wr(kRevBase, 0x8000);
  // The wall's source: full scale where the stage will read it.
  uint8_t* ram = spu_get_ram();
  for (uint32_t a = 0x40800; a < 0x40C00; a += 2) {
    ram[a] = 0xFF;
    ram[a + 1] = 0x7F;
  }
  std::vector<int16_t> cd(2 * 4000, 32767);
  spu_cd_push(cd.data(), 4000);
  std::vector<int16_t> out = mix(400);
  for (int f = 300; f < 400; ++f) ASSERT_LE(out[2 * f], -30000) << "frame " << f + 1;
}

}  // namespace

}  // namespace spu_reverb_test
