// The movie decoder against oracles of its own making: the scale table from
// the DCT definition, zig-zag from the diagonal walk, a double-precision
// inverse DCT, the float full-range JPEG colour formula, and a synthetic
// picture forward-transformed, quantised and encoded here.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/devices/mdec/mdec_fixture.h"

namespace mdec_oracle_test {

using namespace mdec_test;

namespace {

// The orthonormal 8 x 8 inverse DCT: c[8v + u], v the vertical frequency;
// pixel (y, x) at 8y + x.
std::array<double, 64> float_idct(const int16_t* c) {
  std::array<double, 64> out{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
          // The factor is 1/sqrt(8) at frequency 0 and 1/2 elsewhere, once per axis, so a lone DC
          // coefficient spreads evenly as c[0] / 8: 64 gives 8 in every pixel.
          double cv = v ? 0.5 : 1 / std::sqrt(8.0), cu = u ? 0.5 : 1 / std::sqrt(8.0);
          sum += cv * cu * std::cos((2 * y + 1) * v * kPi / 16) *
                 std::cos((2 * x + 1) * u * kPi / 16) * c[8 * v + u];
        }
      out[8 * y + x] = sum;
    }
  return out;
}

// The forward transform that undoes float_idct: the same cosines and factors, summed over pixels
// instead of frequencies, with the factors taken out of the inner sum. A flat block of value p
// gives a DC of 8p and zeros elsewhere.
std::array<double, 64> float_dct(const double* p) {
  std::array<double, 64> c{};
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          sum += std::cos((2 * y + 1) * v * kPi / 16) * std::cos((2 * x + 1) * u * kPi / 16) *
                 p[8 * y + x];
      double cv = v ? 0.5 : 1 / std::sqrt(8.0), cu = u ? 0.5 : 1 / std::sqrt(8.0);
      c[8 * v + u] = cv * cu * sum;
    }
  return c;
}

// A random block: `nonzero` coefficients (64 = all) in -1024..1023.
std::array<int16_t, 64> random_block(std::mt19937& rng, int nonzero) {
  std::array<int16_t, 64> c{};
  std::uniform_int_distribution<int> value(-1024, 1023), at(0, 63);
  // Below 64 the positions are drawn at random and may repeat, and a drawn value may itself be 0,
  // so `nonzero` is an upper limit. At 64 each position is filled in turn.
  for (int i = 0; i < nonzero; ++i) c[nonzero == 64 ? i : at(rng)] = int16_t(value(rng));
  return c;
}

TEST(MdecOracle, DcOnlyBlockOf64GivesEight) {
  std::array<int16_t, 64> s = dct_scale_table();
  int16_t c[64] = {64};
  int32_t c32[64] = {64};
  int32_t fast[64], ref[64];
  mdec_idct(c, s.data(), fast);
  mdec_idct_reference(c32, s.data(), ref);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(fast[i], 8) << i;
    EXPECT_EQ(ref[i], 8) << i;
  }
}

TEST(MdecOracle, ZigzagFollowsTheDiagonalWalk) {
  std::array<int, 64> walk = zigzag_walk();
  std::array<uint8_t, 64> q = flat_quant(16);
  // k starts at 1 because the DC takes position 0 from the first halfword. The last run is 62,
  // which still fits the six bits above the level.
  for (int k = 1; k < 64; ++k) {
    // DC 0, then level 1 after k - 1 zeros: (1 x 1 x 16 + 4) >> 3 = 2.
    std::vector<uint32_t> w = pack({0x0400, uint16_t((k - 1) << 10 | 1), 0xFE00});
    int16_t c[64];
    // Both 3s count halfwords: scale and DC, one run-level code, and the end marker. The 0xFE00
    // that pack adds to fill the second word is not part of the block.
    ASSERT_EQ(mdec_decode_block(w.data(), 3, q.data(), c), 3u);
    // The block comes back in row order, so the level sent at zig-zag position k has to appear at
    // walk[k] and nowhere else: k = 1 lands at index 1, k = 2 at index 8.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(c[i], i == walk[k] ? 2 : 0) << "k " << k << " at " << i;
  }
}

TEST(MdecOracle, InverseTransformIsWithinTwoOfTheExactOne) {
  std::array<int16_t, 64> s = dct_scale_table();
  std::mt19937 rng(1234);
  double worst = 0;
  for (int n = 0; n < 400; ++n) {
    std::array<int16_t, 64> c = random_block(rng, n % 2 ? 10 : 64);
    int32_t got[64];
    mdec_idct(c.data(), s.data(), got);
    std::array<double, 64> want = float_idct(c.data());
    // float_idct does not clamp, and dense blocks give values far outside 8 bits, so the bound
    // holds only while mdec_idct returns its sums unclamped too.
    for (int i = 0; i < 64; ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
  }
  EXPECT_LE(worst, 2.0);
}

TEST(MdecOracle, FastTransformEqualsTheReference) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> entry(-32768, 32767);
  // The reference takes 32-bit coefficients, hence the widened copy. A failed ASSERT here leaves
  // only the lambda; the test carries on with the next block.
  auto check = [](const std::array<int16_t, 64>& c, const std::array<int16_t, 64>& s) {
    int32_t c32[64], fast[64], ref[64];
    for (int i = 0; i < 64; ++i) c32[i] = c[i];
    mdec_idct(c.data(), s.data(), fast);
    mdec_idct_reference(c32, s.data(), ref);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(fast[i], ref[i]) << i;
  };
  for (int n = 0; n < 500; ++n) {
    // Arbitrary table entries over the whole 16-bit range: the two transforms must agree for
    // whatever table is loaded, not just for the DCT basis.
    std::array<int16_t, 64> s;
    for (int16_t& v : s) v = int16_t(entry(rng));
    SCOPED_TRACE(n);
    check(random_block(rng, std::array<int, 4>{1, 3, 10, 64}[n % 4]), s);
    check(random_block(rng, 64), dct_scale_table());
  }
  // The extremes: every product at its largest, both signs.
  std::array<int16_t, 64> s, c;
  // Products run up to -32768 x -1024 = 33554432 (2^25). Constant tables and blocks give all terms
  // the same sign, so nothing cancels as it does with random data.
  for (int16_t sv : {-32768, 32767})
    for (int16_t cv : {-1024, 1023}) {
      s.fill(sv);
      c.fill(cv);
      check(c, s);
    }
}

TEST_F(MdecTest, ColourIsWithinOneOfTheFullRangeFormula) {
  std::mt19937 rng(7);
  // Moderate coefficients keep every block inside -128..127, so that a
  // signed monochrome decode of the same block shows its values unclamped.
  std::uniform_int_distribution<int> dc(-30, 30), ac(-40, 40), run(0, 6);
  for (int m = 0; m < 30; ++m) {
    std::vector<std::vector<uint16_t>> blocks;
    for (int b = 0; b < 6; ++b) {
      // The scale 1 sits above a 10-bit two's complement DC. With the fixture's flat table of 16,
      // a DC of 30 becomes 30 x 16 / 8 = 60 in each pixel.
      std::vector<uint16_t> s = {uint16_t(1 << 10 | (dc(rng) & 0x3FF))};
      // Each code advances by its run plus one, so five codes reach position 5 x 7 = 35 at most
      // and the block never runs past 63.
      for (int k = 0; k < 5; ++k) s.push_back(uint16_t(run(rng) << 10 | (ac(rng) & 0x3FF)));
      s.push_back(0xFE00);
      blocks.push_back(s);
    }
    std::vector<std::vector<int>> values;  // each block's pixels
    std::vector<uint16_t> macroblock;
    for (const auto& s : blocks) {
      std::vector<uint8_t> px = bytes_of(decode(kDepth8 | kSigned, s));
      ASSERT_EQ(px.size(), 64u);
      std::vector<int> v;
      for (uint8_t b : px) {
        v.push_back(int8_t(b));
        // A value at either limit could have been clamped, which would make it useless as an input
        // to the formula below. The distributions may draw differently under another standard
        // library, so this is checked for each pixel.
        ASSERT_GT(v.back(), -128);
        ASSERT_LT(v.back(), 127);
      }
      values.push_back(v);
      append(macroblock, s);
    }
    std::vector<uint8_t> rgb = bytes_of(decode(kDepth24 | kSigned, macroblock));
    ASSERT_EQ(rgb.size(), 768u);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Blocks arrive as Cr, Cb, then four luminance blocks. One chroma sample serves 2 x 2
        // pixels: pixel (10, 3) reads index 1 x 8 + 5 = 13 of both.
        double cr = values[0][(y / 2) * 8 + x / 2], cb = values[1][(y / 2) * 8 + x / 2];
        // The luminance blocks go left to right, then down: pixel (10, 3) lies in values[3] at
        // index 3 x 8 + 2 = 26.
        double lum = values[2 + (y / 8) * 2 + x / 8][(y % 8) * 8 + x % 8];
        double want[3] = {lum + 1.402 * cr, lum - 0.344136 * cb - 0.714136 * cr, lum + 1.772 * cb};
        for (int i = 0; i < 3; ++i) {
          // The blocks are in range one by one, but their mix need not be: luminance 100 with Cr
          // 60 gives a red of 184, which the decoder has to clamp to 127.
          double w = std::clamp(want[i], -128.0, 127.0);
          // The shifts round down (up to 1), and the 16-bit constants differ
          // from the formula's by up to 0.00043: 0.06 more at |Cb| = 128.
          ASSERT_NEAR(int8_t(rgb[(y * 16 + x) * 3 + i]), w, 1.08)
              << "macroblock " << m << " pixel " << x << "," << y << " channel " << i;
        }
      }
  }
}

// ---- a synthetic picture, encoded here and decoded by the port -------------------------

TEST_F(MdecTest, EncodedPictureComesBackAbove35Db) {
  constexpr int kW = 32, kH = 32;
  // A smooth colour picture, full range, centred on 0.
  std::vector<double> r(kW * kH), g(kW * kH), b(kW * kH);
  // The amplitudes keep each channel within -100..100, so the source itself fits a signed byte.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      r[y * kW + x] = 100 * std::sin(x / 6.0) * std::cos(y / 9.0);
      g[y * kW + x] = 90 * std::cos((x + y) / 11.0) - 10;
      b[y * kW + x] = 80 * std::sin((x - 2 * y) / 13.0) + 20;
    }
  // To Y, Cb, Cr (full-range JPEG); chroma averaged over 2 x 2.
  std::vector<double> lum(kW * kH), cb(kW * kH / 4), cr(kW * kH / 4);
  for (int i = 0; i < kW * kH; ++i) lum[i] = 0.299 * r[i] + 0.587 * g[i] + 0.114 * b[i];
  for (int y = 0; y < kH / 2; ++y)
    for (int x = 0; x < kW / 2; ++x) {
      double sb = 0, sr = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int i = (2 * y + dy) * kW + 2 * x + dx;
          // Each chroma row of weights sums to 0, so a grey pixel adds nothing to either plane.
          sb += -0.168736 * r[i] - 0.331264 * g[i] + 0.5 * b[i];
          sr += 0.5 * r[i] - 0.418688 * g[i] - 0.081312 * b[i];
        }
      cb[y * kW / 2 + x] = sb / 4;
      cr[y * kW / 2 + x] = sr / 4;
    }

  std::array<uint8_t, 64> q;
  // Indexed by zig-zag position, not by row and column: 4 for the DC, then 16 rising to 47. The
  // encoder below must divide by the same order the table is sent in.
  for (int k = 0; k < 64; ++k) q[k] = uint8_t(k == 0 ? 4 : 16 + k / 2);
  load_quant(q, q);
  std::array<int, 64> walk = zigzag_walk();
  const int scale = 1;

  // One block of `plane` (width w) at (bx, by) as run-level halfwords.
  auto encode = [&](const std::vector<double>& plane, int w, int bx, int by,
                    std::vector<uint16_t>& out) {
    double px[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) px[8 * y + x] = plane[(by + y) * w + bx + x];
    std::array<double, 64> c = float_dct(px);
    // The DC is divided by its table entry alone; neither the block's scale nor the factor of 8
    // applies to it.
    int dc = std::clamp(int(std::lround(c[0] / q[0])), -512, 511);
    out.push_back(uint16_t(scale << 10 | (dc & 0x3FF)));
    int zeros = 0;
    for (int k = 1; k < 64; ++k) {
      // The inverse of the decoder's (level x scale x q + 4) >> 3. A coefficient of 50 with q 16
      // gives level 25, which decodes as 404 >> 3 = 50.
      int level = std::clamp(int(std::lround(c[walk[k]] * 8 / (scale * q[k]))), -512, 511);
      if (level == 0) {
        ++zeros;
        continue;
      }
      // The run counts the zero levels skipped since the last code. It is at most 62, so no code
      // can equal the end marker, which would read as run 63. Zeros after the last code are left
      // to that marker.
      out.push_back(uint16_t(zeros << 10 | (level & 0x3FF)));
      zeros = 0;
    }
    out.push_back(0xFE00);
  };

  std::vector<uint16_t> stream;
  for (int my = 0; my < kH; my += 16)
    for (int mx = 0; mx < kW; mx += 16) {
      // The order must match the decoder's: Cr, Cb, then luminance. The chroma planes are half
      // size, so their 8 x 8 block at half the offset covers the whole 16 x 16 macroblock.
      encode(cr, kW / 2, mx / 2, my / 2, stream);
      encode(cb, kW / 2, mx / 2, my / 2, stream);
      encode(lum, kW, mx, my, stream);
      encode(lum, kW, mx + 8, my, stream);
      encode(lum, kW, mx, my + 8, stream);
      encode(lum, kW, mx + 8, my + 8, stream);
    }
  std::vector<uint8_t> out = bytes_of(decode(kDepth24 | kSigned, stream));
  ASSERT_EQ(out.size(), size_t(kW * kH * 3));

  double squared = 0;
  int mb = 0;
  for (int my = 0; my < kH; my += 16)
    for (int mx = 0; mx < kW; mx += 16, ++mb)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          int i = (my + y) * kW + mx + x;
          // Output is one macroblock after another, each 16 rows of 16 pixels, not picture rows.
          // The pixel at (16, 0) is therefore the first of macroblock 1, at byte 768.
          const uint8_t* p = &out[(mb * 256 + y * 16 + x) * 3];
          const double want[3] = {r[i], g[i], b[i]};
          for (int c = 0; c < 3; ++c) {
            double e = int8_t(p[c]) - want[c];
            squared += e * e;
          }
        }
  double mse = squared / (kW * kH * 3);
  // The peak is 255, the width of the signed range. 35 dB means a mean squared error of about
  // 20.6, or roughly 4.5 steps per channel.
  double psnr = 10 * std::log10(255.0 * 255.0 / mse);
  EXPECT_GT(psnr, 35.0);
}

}  // namespace

}  // namespace mdec_oracle_test
