// CD audio: XA-ADPCM decoding (by hand and against ffmpeg's decoder), the
// resampler to 44,100 Hz, and the CdMix volumes on both audio paths.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "port/devices/cd_audio.h"
#include "tests/devices/cd/cd_test_util.h"

namespace cd_test {
namespace xa_test {

namespace {

using bytes = std::vector<uint8_t>;

// 18 sound groups; a group's parameter bytes are laid out as XA writes
// them: unit u's at 4 + u, with bytes 0-3 repeating units 0-3 and bytes
// 12-15 repeating units 4-7.
struct groups {
  // All zero bytes mean filter 0, shift 0 and silent samples, so a test sets just the bytes its
  // case depends on.
  bytes b = bytes(cd_fixture::kXaGroupBytes, 0);
  // The value holds the filter in its high four bits and the shift in its low four: 0x05 is filter
  // 0 with shift 5, 0x10 is filter 1 with shift 0. Both copies are written, so they agree
  // whichever one a decoder reads.
  void parameter(int g, int unit, uint8_t value) {
    b[size_t(g) * 128 + 4 + unit] = value;
    if (unit < 4) b[size_t(g) * 128 + unit] = value;
    if (unit >= 4) b[size_t(g) * 128 + 8 + unit] = value;
  }
  // Sample j of unit u, 4-bit.
  void nibble(int g, int unit, int j, uint8_t n) {
    // Past the 16 parameter bytes come 28 rows of 4 bytes, one row per sample index, and each byte
    // serves two units. Unit 3, sample 5 of group 0 is in byte 16 + 20 + 1 = 37.
    uint8_t& x = b[size_t(g) * 128 + 16 + 4 * j + (unit >> 1)];
    // Odd units take the high half of the byte and even units the low half. The other half is
    // kept, so neighbouring units can be set in either order.
    x = (unit & 1) ? uint8_t((x & 0x0F) | n << 4) : uint8_t((x & 0xF0) | (n & 0xF));
  }
  // Sample j of unit u, 8-bit.
  void byte(int g, int unit, int j, uint8_t v) { b[size_t(g) * 128 + 16 + 4 * j + unit] = v; }
};

bytes sector_of(const groups& g, uint8_t coding, int32_t lba = 0, uint8_t channel = 0) {
  return cd_fixture::xa_sector(lba, 1, channel, coding, g.b.data());
}

// Decoded samples of one sector, per channel.
struct decoded {
  std::vector<int16_t> left, right;
  uint32_t step = 0;
};
// The buffers are sized for the longest sector, 18 groups x 8 units x 28 samples = 4032, then cut
// to the count the decoder returns. Decoder history carries from call to call, so a case that
// needs a fresh start calls xa_reset first.
decoded decode(const bytes& sector) {
  decoded d;
  d.left.assign(4032, 0);
  d.right.assign(4032, 0);
  uint32_t n = xa_decode_samples(sector.data(), d.left.data(), d.right.data(), &d.step);
  d.left.resize(n);
  d.right.resize(n);
  return d;
}

class CdAudioTest : public DriveTest {
 protected:
  // Prediction history and volumes live outside the fixture object, so what one test leaves there
  // would otherwise change the next test's samples.
  void SetUp() override {
    DriveTest::SetUp();
    xa_reset();
    cd_audio_reset_volumes();
  }
};

// Each case starts from a silent sector and sets only what it names. In mono, `index` is 224 x
// group + 28 x unit + j for 4-bit sound: group 17, unit 7, sample 27 is 3808 + 196 + 27 = 4031. A
// 4-bit sample is worth n << 12 >> shift, so 7 gives 28672 at shift 0 and 7 at shift 12.
TEST_F(CdAudioTest, DecodingByHand) {
  struct sample_case {
    const char* name;
    uint8_t coding;
    std::function<void(groups&)> build;
    int channel;  // 0 left, 1 right
    size_t index;
    int16_t expected;
  } cases[] = {
      {"nibble 7, shift 0", cd_fixture::kXaMono37800,
       [](groups& g) { g.nibble(0, 0, 0, 7); }, 0, 0, 28672},
      {"nibble 7, shift 12", cd_fixture::kXaMono37800,
       [](groups& g) { g.parameter(0, 0, 0x0C); g.nibble(0, 0, 0, 7); }, 0, 0, 7},
      {"shift 13 acts as 9", cd_fixture::kXaMono37800,
       [](groups& g) { g.parameter(0, 0, 0x0D); g.nibble(0, 0, 0, 7); }, 0, 0, 56},
      {"shift 15 acts as 9", cd_fixture::kXaMono37800,
       [](groups& g) { g.parameter(0, 0, 0x0F); g.nibble(0, 0, 0, 8); }, 0, 0, -64},
      {"nibble 8 is -8", cd_fixture::kXaMono37800,
       [](groups& g) { g.nibble(0, 0, 0, 8); }, 0, 0, -32768},
      {"filter 1 with s1 = 1000 adds 938", cd_fixture::kXaMono8Bit,
       [](groups& g) {
         g.parameter(0, 0, 0x05);  // 125 << 8 >> 5 = 1000
         // Sample 27 is the unit's last, so it is the s1 that unit 1 starts from. Unit 1's own
         // samples are zero, which leaves the prediction alone: (1000 x 60 + 32) >> 6 = 938.
         g.byte(0, 0, 27, 125);
         g.parameter(0, 1, 0x10);
       },
       0, 28, 938},
      {"filter 2 takes s2 too", cd_fixture::kXaMono8Bit,
       [](groups& g) {
         g.parameter(0, 0, 0x05);
         g.byte(0, 0, 26, 125);  // s2 = 1000, then s1 = 0
         g.parameter(0, 1, 0x20);
       },
       0, 28, -812},  // (0 x 115 + 1000 x -52 + 32) >> 6
      {"8-bit 0x80 is -32768", cd_fixture::kXaMono8Bit,
       [](groups& g) { g.byte(0, 3, 0, 0x80); }, 0, 84, -32768},
      {"a sum past 16 bits clamps", cd_fixture::kXaMono37800,
       [](groups& g) {
         // Unit 0 ends on 28672. Unit 1 then predicts (28672 x 60 + 32) >> 6 = 26880 and adds
         // another 28672; the sum, 55552, has to stop at 32767 and not wrap.
         for (int j = 0; j < 28; ++j) g.nibble(0, 0, j, 7);
         g.parameter(0, 1, 0x10);
         g.nibble(0, 1, 0, 7);
       },
       0, 28, 32767},
      {"stereo: unit 1 is the right channel", cd_fixture::kXaStereo37800,
       [](groups& g) { g.parameter(0, 1, 0x04); g.nibble(0, 1, 0, 7); }, 1, 0, 1792},
      {"stereo: unit 2 continues the left", cd_fixture::kXaStereo37800,
       [](groups& g) { g.nibble(0, 2, 5, 1); }, 0, 33, 4096},
      {"mono: unit 1 follows unit 0", cd_fixture::kXaMono18900,
       [](groups& g) { g.nibble(0, 1, 0, 2); }, 0, 28, 8192},
      {"group 17's last unit", cd_fixture::kXaMono18900,
       [](groups& g) { g.nibble(17, 7, 27, 1); }, 0, 4031, 4096},
  };
  for (const sample_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the last samples of one case would feed the filters of the next.
    xa_reset();
    groups g;
    c.build(g);
    decoded d = decode(sector_of(g, c.coding));
    const std::vector<int16_t>& ch = c.channel ? d.right : d.left;
    // Stops the test before the lookup below can read past a sector that decoded to too few
    // samples.
    ASSERT_LT(c.index, ch.size());
    EXPECT_EQ(ch[c.index], c.expected);
  }
}

TEST_F(CdAudioTest, SamplesAndRatesPerKind) {
  struct kind {
    uint8_t coding;
    size_t samples;
    uint32_t step;
  } kinds[] = {
      {0x00, 4032, 56173}, {0x01, 2016, 56173}, {0x04, 4032, 28086}, {0x05, 2016, 28086},
      {0x10, 2016, 56173}, {0x11, 1008, 56173}, {0x14, 2016, 28086}, {0x15, 1008, 28086},
      {0x02, 4032, 56173}, {0x08, 4032, 56173}, {0x20, 4032, 56173},
  };
  for (const kind& k : kinds) {
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(k.coding));
    groups g;
    decoded d = decode(sector_of(g, k.coding));
    EXPECT_EQ(d.left.size(), k.samples);
    EXPECT_EQ(d.step, k.step);
  }
}

TEST_F(CdAudioTest, HistoryCarriesIntoTheNextSector) {
  groups first;
  // An 8-bit group has four units, so unit 3 of group 17 is the last in the sector and its sample
  // 27 is the one the next sector predicts from.
  first.parameter(17, 3, 0x05);
  first.byte(17, 3, 27, 125);  // the sector ends on 1000
  groups second;
  second.parameter(0, 0, 0x10);
  decode(sector_of(first, cd_fixture::kXaMono8Bit));
  EXPECT_EQ(decode(sector_of(second, cd_fixture::kXaMono8Bit)).left[0], 938);
  // A read command clears the history.
  decode(sector_of(first, cd_fixture::kXaMono8Bit));
  // With s1 and s2 back at zero, the same second sector predicts (0 + 32) >> 6 = 0 where it gave
  // 938 before.
  xa_reset();
  EXPECT_EQ(decode(sector_of(second, cd_fixture::kXaMono8Bit)).left[0], 0);
}

// Random 4-bit sound groups with the parameters ffmpeg decodes as we do:
// filters 0-3, shifts 0-12.
groups random_groups(std::mt19937& rng) {
  groups g;
  // The noise also lands on the parameter bytes, so the loop below has to come after it to put
  // legal filters and shifts there, the same in both copies.
  for (uint8_t& x : g.b) x = uint8_t(rng());
  for (int grp = 0; grp < 18; ++grp)
    for (int u = 0; u < 8; ++u) g.parameter(grp, u, uint8_t((rng() % 4) << 4 | rng() % 13));
  return g;
}

TEST_F(CdAudioTest, DecodingEqualsFfmpegBitForBit) {
  const uint8_t codings[] = {cd_fixture::kXaMono37800, cd_fixture::kXaStereo37800,
                             cd_fixture::kXaMono18900, cd_fixture::kXaStereo18900};
  std::mt19937 rng(11);
  for (uint8_t coding : codings) {
    SCOPED_TRACE(int(coding));
    bytes file;
    std::vector<int16_t> ours;
    // Once per coding, not per sector: the six sectors form one stream for ffmpeg, so our history
    // has to run through them in the same way.
    xa_reset();
    for (int s = 0; s < 6; ++s) {
      bytes sector = sector_of(random_groups(rng), coding, s);
      file.insert(file.end(), sector.begin(), sector.end());
      decoded d = decode(sector);
      for (size_t i = 0; i < d.left.size(); ++i) {
        ours.push_back(d.left[i]);
        // Stereo is interleaved left then right, the order of ffmpeg's raw output; mono
        // contributes one value per sample.
        if (coding & 1) ours.push_back(d.right[i]);
      }
    }
    std::string in = dir.write("xa.bin", file);
    std::string out = dir.file("out.raw");
    cd_fixture::tool_run r = cd_fixture::run_tool({"ffmpeg", "-v", "error", "-y", "-f", "psxstr",
                                                   "-i", in, "-map", "0:a:0", "-f", "s16le",
                                                   "-c:a", "pcm_s16le", out});
    ASSERT_EQ(r.status, 0) << r.err;
    bytes raw = cd_fixture::read_bytes(out);
    std::vector<int16_t> theirs(raw.size() / 2);
    // The output is little-endian 16-bit, so a plain copy gives the right values on a
    // little-endian host.
    memcpy(theirs.data(), raw.data(), theirs.size() * 2);
    // The sizes must match before the loop below indexes both vectors with one counter.
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_TRUE(theirs == ours);
    for (size_t i = 0; i < ours.size(); ++i) {
      if (theirs[i] != ours[i]) {
        ADD_FAILURE() << "first difference at sample " << i;
        break;
      }
    }
  }
}

// Output continues while the phase is below the inputs' total span, so the count is (inputs x
// 65536 - phase) / step, rounded up. For 4032 inputs at step 28086 the span is 9408 steps and 8064
// over: phases 0 to 8063 give 9409 frames, later ones 9408.
TEST_F(CdAudioTest, OutputFramesOverEveryCarriedPhase) {
  struct kind {
    const char* name;
    uint32_t inputs, step, fewest, most;
  } kinds[] = {
      {"18,900 Hz mono, 4-bit", 4032, 28086, 9408, 9409},
      {"18,900 Hz stereo, 4-bit", 2016, 28086, 4704, 4705},
      {"37,800 Hz mono, 4-bit", 4032, 56173, 4704, 4705},
      {"37,800 Hz stereo, 4-bit", 2016, 56173, 2352, 2353},
      {"18,900 Hz stereo, 8-bit", 1008, 28086, 2352, 2353},
      {"37,800 Hz stereo, 8-bit", 1008, 56173, 1176, 1177},
  };
  // Every phase with PORT_LONG_TESTS set (tens of seconds in the checked
  // build); otherwise both ends of the range and every 211th phase between.
  const bool every_phase = getenv("PORT_LONG_TESTS") != nullptr;
  // Silence is enough here, since the number of output frames depends on phase, step and input
  // count, not on sample values.
  std::vector<int16_t> in(4032, 0);
  for (const kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // Exactly 9409 frames: a write past them trips the address checker.
    std::vector<int16_t> out(2 * 9409);
    uint32_t fewest = UINT32_MAX, most = 0;
    // Phases stop at step - 1 because a call cannot carry more than that at these steps. A jump of
    // 211 may land up to 210 phases inside the last 256, but from there the loop goes one by one,
    // so step - 1 is reached.
    for (uint32_t phase = 0; phase < k.step;
         phase += every_phase || phase < 256 || phase + 256 >= k.step ? 1 : 211) {
      xa_set_phase(phase);
      uint32_t n = xa_resample(in.data(), in.data(), k.inputs, k.step, out.data());
      fewest = std::min(fewest, n);
      most = std::max(most, n);
      // Checks the bound that the loop's range relies on: whatever phase a call starts from, it
      // hands on one below the step.
      ASSERT_LT(xa_phase(), k.step);
    }
    EXPECT_EQ(fewest, k.fewest);
    EXPECT_EQ(most, k.most);
  }

  // The decoder's own buffer takes the longest sector.
  xa_reset();
  groups g;
  // From phase 0 this kind gives its higher count, 9409 frames, which also fits the ring's 16384.
  xa_decode_sector(sector_of(g, cd_fixture::kXaMono18900).data());
  EXPECT_EQ(cd_ring_buffered(), 9409u);
}

TEST_F(CdAudioTest, ResamplingCarriesPhaseAndPreviousFrame) {
  std::mt19937 rng(5);
  for (uint32_t step : {28086u, 56173u}) {
    SCOPED_TRACE(step);
    std::vector<int16_t> l(4032), r(4032);
    for (size_t i = 0; i < l.size(); ++i) {
      l[i] = int16_t(rng());
      r[i] = int16_t(rng());
    }
    std::vector<int16_t> whole(2 * 9409 * 2), halves(2 * 9409 * 2);
    xa_reset();
    uint32_t n = xa_resample(l.data(), r.data(), 4032, step, whole.data());
    xa_reset();
    uint32_t a = xa_resample(l.data(), r.data(), 2016, step, halves.data());
    // The second half starts at value 2 x a because each output frame is two values. It matches
    // the single run only if the phase and the last input frame survive between the calls.
    uint32_t b = xa_resample(l.data() + 2016, r.data() + 2016, 2016, step, halves.data() + 2 * a);
    ASSERT_EQ(a + b, n);
    whole.resize(2 * n);
    halves.resize(2 * n);
    EXPECT_TRUE(whole == halves);
  }

  // Interpolation between the previous frame and the next: from a carried
  // frame of 0 toward 1000, at phase 0x8000 halfway.
  xa_reset();
  // At half way from 0 to 1000 the result is (0x8000 x 1000) >> 16 = 500. A step of 0x10000 then
  // moves the phase past this one input, so a single frame comes out.
  xa_set_phase(0x8000);
  const int16_t one[1] = {1000}, minus[1] = {-1000};
  int16_t out[8] = {};
  EXPECT_EQ(xa_resample(one, minus, 1, 0x10000, out), 1u);
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(out[1], -500);
  // From the carried frame (1000, -1000) toward (-1000, 1000) in quarters.
  xa_set_phase(0);
  // The four frames fall at phases 0, 0x4000, 0x8000 and 0xC000, so the first equals the carried
  // frame and the input frame itself is not yet output; it becomes the carried one.
  EXPECT_EQ(xa_resample(minus, one, 1, 0x4000, out), 4u);
  const int16_t expected[8] = {1000, -1000, 500, -500, 0, 0, -500, 500};
  EXPECT_EQ(0, memcmp(out, expected, sizeof out));
}

// The resampler's rule frame by frame, as written: outputs while the phase
// is below 1, then the next input frame.
struct reference_resampler {
  uint32_t p = 0;
  int32_t lp = 0, rp = 0;
  void run(const int16_t* l, const int16_t* r, uint32_t count, uint32_t step,
           std::vector<int16_t>* out) {
    for (uint32_t i = 0; i < count; ++i) {
      // With a step above 0x10000 the phase can still be 1 or more after the subtraction below;
      // that input frame then gives no output and only replaces the carried one.
      while (p <= 0xFFFF) {
        // The product needs 64 bits: a phase of 65535 times a difference of 65535 does not fit in
        // 32. The shift rounds down, also for negative slopes.
        out->push_back(int16_t(lp + ((int64_t(p) * (l[i] - lp)) >> 16)));
        out->push_back(int16_t(rp + ((int64_t(p) * (r[i] - rp)) >> 16)));
        p += step;
      }
      p -= 0x10000;
      lp = l[i];
      rp = r[i];
    }
  }
};

TEST_F(CdAudioTest, ResamplingFollowsTheFrameByFrameRule) {
  std::mt19937 rng(17);
  auto sample = [&rng] {
    uint32_t x = rng();
    // Two values in eight are the extremes, so neighbouring samples often differ by the full 65535
    // that interpolation must handle.
    switch (x & 7) {
      case 0: return int16_t(-32768);
      case 1: return int16_t(32767);
      default: return int16_t(x >> 16);
    }
  };
  struct step_case {
    // The steps cover several outputs per input (0x4000), exactly one (0x10000) and less than one
    // (100000). Step 7 gives over 9000 frames for each input, hence its limit of 3 inputs.
    uint32_t step, max_count;
  } steps[] = {{28086, 4032}, {56173, 4032}, {0x10000, 600}, {0x4000, 600}, {100000, 4032}, {7, 3}};
  for (const step_case& c : steps) {
    for (bool mono : {false, true}) {
      SCOPED_TRACE(c.step);
      SCOPED_TRACE(mono);
      xa_reset();
      reference_resampler ref;
      ref.p = rng() % std::min<uint32_t>(c.step, 0x10000);
      xa_set_phase(ref.p);
      for (int chunk = 0; chunk < 12; ++chunk) {
        // Chunk 3 is empty: it must give no frames and leave the phase and the carried frame as
        // they were, which the chunks after it would show.
        uint32_t count = chunk == 3 ? 0 : rng() % (c.max_count + 1);
        std::vector<int16_t> l(count), r(count);
        for (uint32_t i = 0; i < count; ++i) {
          l[i] = sample();
          r[i] = mono ? l[i] : sample();
        }
        std::vector<int16_t> expected;
        ref.run(l.data(), r.data(), count, c.step, &expected);
        // The 16 spare values hold a marker; the check on out[2 * n] shows a write just past the
        // last frame.
        std::vector<int16_t> out(expected.size() + 16, 0x5A5A);
        // Mono passes the same pointer for both channels, while the reference reads an equal copy,
        // so a shortcut for equal pointers must give the same frames.
        uint32_t n = xa_resample(l.data(), mono ? l.data() : r.data(), count, c.step, out.data());
        ASSERT_EQ(2 * n, expected.size()) << "chunk " << chunk;
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 2 * n), expected)
            << "chunk " << chunk;
        EXPECT_EQ(out[2 * n], 0x5A5A);
        ASSERT_EQ(xa_phase(), ref.p) << "chunk " << chunk;
      }
    }
  }
}

// A small XA encoder for tests: each unit takes the filter and shift that
// track the signal best.
void encode_unit(groups& g, int grp, int unit, const double* x, int32_t* s1, int32_t* s2) {
  // Weights of the last two samples in 64ths. Filter 1 predicts 60/64 of the previous sample;
  // filter 2 takes 115/64 of it less 52/64 of the one before.
  static const int32_t k0[4] = {0, 60, 115, 98}, k1[4] = {0, 0, -52, -55};
  double best = INFINITY;
  uint8_t best_parameter = 0;
  uint8_t best_nibbles[28] = {};
  int32_t best_s1 = 0, best_s2 = 0;
  for (int f = 0; f < 4; ++f) {
    for (int shift = 0; shift <= 12; ++shift) {
      // Each trial starts from the history the previous unit left and works on copies; only the
      // winner's history goes back to the caller after the loops.
      int32_t a = *s1, b = *s2;
      double error = 0;
      uint8_t nibbles[28];
      for (int j = 0; j < 28; ++j) {
        int32_t predicted = (a * k0[f] + b * k1[f] + 32) >> 6;
        // One nibble step is worth 4096 at shift 0 and 1 at shift 12: small shifts reach far,
        // large ones are fine-grained.
        double unit_size = double(1 << (12 - shift));
        long n = lround((x[j] - predicted) / unit_size);
        // A nibble holds -8 to 7. Without the clamp, 8 would be stored as the bits of -8 and flip
        // the sample's sign.
        n = std::clamp(n, -8L, 7L);
        // Rebuilds the sample as the decoder will, clamp included, so the next prediction starts
        // from what is really decoded and rounding errors do not build up unseen.
        int32_t s = std::clamp<int32_t>(int32_t(n * (1 << (12 - shift))) + predicted, -32768, 32767);
        error += (x[j] - s) * (x[j] - s);
        nibbles[j] = uint8_t(n & 0xF);
        b = a;
        a = s;
      }
      // The comparison is strict, so on a tie the lower filter, then the lower shift, stays.
      if (error < best) {
        best = error;
        best_parameter = uint8_t(f << 4 | shift);
        memcpy(best_nibbles, nibbles, 28);
        best_s1 = a;
        best_s2 = b;
      }
    }
  }
  g.parameter(grp, unit, best_parameter);
  for (int j = 0; j < 28; ++j) g.nibble(grp, unit, j, best_nibbles[j]);
  *s1 = best_s1;
  *s2 = best_s2;
}

void write_wav(const std::string& path, const std::vector<int16_t>& frames) {
  auto u32 = [](bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [](bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  bytes w;
  // `frames` counts single values, two per stereo frame, so the data size is two bytes for each.
  uint32_t data = uint32_t(frames.size() * 2);
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the tag and the size field itself: of the 44 header bytes, 36 are
  // counted.
  u32(w, 36 + data);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(w, 16);
  u16(w, 1);
  u16(w, 2);
  u32(w, 44100);
  u32(w, 44100 * 4);
  u16(w, 4);
  u16(w, 16);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  u32(w, data);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(frames.data());
  w.insert(w.end(), p, p + data);
  cd_fixture::write_bytes(path, w);
}

TEST_F(CdAudioTest, AToneKeepsItsPitch) {
  struct tone_case {
    uint8_t coding;
    double rate;
  } cases[] = {{cd_fixture::kXaMono37800, 37800}, {cd_fixture::kXaMono18900, 18900}};
  for (const tone_case& c : cases) {
    SCOPED_TRACE(c.rate);
    xa_reset();
    cd_ring_reset();
    std::vector<int16_t> heard;
    // The encoder's history and the sample counter `t` run on through all eight sectors, so the
    // sine has no jump at a unit or sector border that could disturb the measured pitch.
    int32_t s1 = 0, s2 = 0;
    size_t t = 0;
    for (int s = 0; s < 8; ++s) {
      groups g;
      for (int grp = 0; grp < 18; ++grp) {
        for (int u = 0; u < 8; ++u) {
          double x[28];
          for (int j = 0; j < 28; ++j, ++t) x[j] = 12000 * sin(2 * M_PI * 1000 * double(t) / c.rate);
          encode_unit(g, grp, u, x, &s1, &s2);
        }
      }
      xa_decode_sector(sector_of(g, c.coding, s).data());
      // Drained after each sector because the ring holds 16384 frames: two sectors of the 18,900
      // Hz kind make about 18,800, and the excess would be dropped.
      drain(&heard);
    }
    ASSERT_GT(heard.size(), 2u * 30000);
    std::string wav = dir.file("tone.wav");
    write_wav(wav, heard);
    // remix 1 keeps the left channel. sox prints the figures of stat on its error stream, which is
    // why they are looked up in r.err.
    cd_fixture::tool_run r = cd_fixture::run_tool({"sox", wav, "-n", "remix", "1", "stat"});
    ASSERT_EQ(r.status, 0) << r.err;
    size_t at = r.err.find("Rough   frequency:");
    ASSERT_NE(at, std::string::npos) << r.err;
    double hz = std::stod(r.err.substr(at + strlen("Rough   frequency:")));
    EXPECT_NEAR(hz, 1000, 10);
  }
}

// Volume cases on both audio paths: a CD-DA sector and an XA sector.
TEST_F(CdAudioTest, Volumes) {
  // The inputs include both extremes and a pair of opposite extremes. Volume 0x80 is unity, as the
  // mix is (volume x sample) >> 7. At 0xFF, -2000 becomes -510000 >> 7 = -3985, rounded down. Both
  // sides are summed before the shift and clamp: -32768 and 32767 at 0xFF give -255 >> 7 = -2.
  const int16_t in[][2] = {{1000, -2000}, {32767, 32767}, {-32768, -32768}, {-32768, 32767},
                           {12345, 0}};
  struct volume_case {
    const char* name;
    uint8_t v[4];  // left to left, left to right, right to right, right to left
    int16_t out[5][2];
  } cases[] = {
      {"reset volumes", {0x80, 0, 0x80, 0},
       {{1000, -2000}, {32767, 32767}, {-32768, -32768}, {-32768, 32767}, {12345, 0}}},
      {"silence", {0, 0, 0, 0}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"left to both", {0x80, 0x80, 0, 0},
       {{1000, 1000}, {32767, 32767}, {-32768, -32768}, {-32768, -32768}, {12345, 12345}}},
      {"swapped", {0, 0x80, 0, 0x80},
       {{-2000, 1000}, {32767, 32767}, {-32768, -32768}, {32767, -32768}, {0, 12345}}},
      {"0xFF clamps", {0xFF, 0, 0xFF, 0},
       {{1992, -3985}, {32767, 32767}, {-32768, -32768}, {-32768, 32767}, {24593, 0}}},
      {"all 0xFF", {0xFF, 0xFF, 0xFF, 0xFF},
       {{-1993, -1993}, {32767, 32767}, {-32768, -32768}, {-2, -2}, {24593, 24593}}},
      {"half", {0x40, 0, 0x40, 0},
       {{500, -1000}, {16383, 16383}, {-16384, -16384}, {-16384, 16383}, {6172, 0}}},
  };
  for (const volume_case& c : cases) {
    SCOPED_TRACE(c.name);
    cd_ring_reset();
    uint8_t v[4];
    memcpy(v, c.v, 4);
    cd_mix(v);
    // A CD-DA sector repeating the five input frames.
    bytes sector(2352);
    // 588 frames of 4 bytes fill the 2352-byte sector, each sample low byte first.
    for (int f = 0; f < 588; ++f) {
      for (int side = 0; side < 2; ++side) {
        uint16_t s = uint16_t(in[f % 5][side]);
        sector[size_t(4 * f + 2 * side)] = uint8_t(s);
        sector[size_t(4 * f + 2 * side + 1)] = uint8_t(s >> 8);
      }
    }
    // Six sectors are 3528 frames; five would be 2940, below the 3000 at which the ring starts to
    // play.
    for (int k = 0; k < 6; ++k) cd_mix_cdda(sector.data());  // enough to start the ring
    std::vector<int16_t> heard;
    drain(&heard);
    ASSERT_EQ(heard.size(), 2u * 6 * 588);
    for (size_t f = 0; f < 6 * 588; ++f) {
      // The pattern restarts in each sector, since 588 is not a multiple of 5: frame 588 is input
      // 0 again, where 588 % 5 alone would give 3.
      ASSERT_EQ(heard[2 * f], c.out[f % 588 % 5][0]) << "frame " << f;
      ASSERT_EQ(heard[2 * f + 1], c.out[f % 588 % 5][1]) << "frame " << f;
    }
  }
  cd_audio_reset_volumes();
}

TEST_F(CdAudioTest, VectorMixEqualsTheScalarFormula) {
  std::mt19937 rng(3);
  for (int round = 0; round < 200; ++round) {
    uint8_t v[4];
    for (uint8_t& x : v) x = uint8_t(rng());
    // The first four rounds pin the ends of the volume range: two at all 0xFF, where sums clamp
    // most, and two at silence.
    if (round < 4) memset(v, round < 2 ? 0xFF : 0, 4);
    cd_audio_set_volumes(v);
    // Counts from 0 to 39 include an empty mix and lengths that leave a remainder after whole
    // vectors.
    uint32_t count = rng() % 40;
    std::vector<int16_t> frames(2 * count);
    for (int16_t& s : frames) {
      uint32_t r = rng();
      s = (r & 7) == 0 ? int16_t((r & 8) ? 32767 : -32768) : int16_t(r >> 16);
    }
    std::vector<int16_t> expected = frames;
    for (uint32_t i = 0; i < count; ++i) {
      // Both sides are read from the untouched input before either is written, as each output
      // needs both. The largest sum, 2 x 255 x 32768, fits easily in 32 bits.
      int32_t l = frames[2 * i], r = frames[2 * i + 1];
      expected[2 * i] = int16_t(std::clamp((v[0] * l + v[3] * r) >> 7, -32768, 32767));
      expected[2 * i + 1] = int16_t(std::clamp((v[2] * r + v[1] * l) >> 7, -32768, 32767));
    }
    // Both mixers work in place, so each gets its own copy of the input.
    std::vector<int16_t> vector_mix = frames, scalar_mix = frames;
    cd_volume_mix(vector_mix.data(), count);
    cd_volume_mix_scalar(scalar_mix.data(), count);
    ASSERT_EQ(vector_mix, expected) << "round " << round;
    ASSERT_EQ(scalar_mix, expected) << "round " << round;
  }
  cd_audio_reset_volumes();
}

}  // namespace

}  // namespace xa_test
}  // namespace cd_test
