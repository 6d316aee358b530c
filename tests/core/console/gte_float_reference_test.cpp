// Floating-point references for the projection, MVMVA and the lighting
// commands over random well-conditioned scenes. They allow for the engine's
// truncations and its divide, and catch wrong formulas (a swapped element, a
// missing term, a wrong shift), not single-unit differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/core/console/gte_test_util.h"

namespace gte_float_reference_test {

using namespace gte_test;

namespace {

class GteFloatReference : public GteTest {};

struct frng {
  uint64_t state;
  double uniform(double lo, double hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
  }
  int32_t integer(int32_t lo, int32_t hi) { return static_cast<int32_t>(std::floor(uniform(lo, hi + 1))); }
};

constexpr double kOne = 4096.0;  // 1.0 in the engine's 4.12 fixed point

// A rotation in 4.12 from three angles, and its float copy.
struct rot {
  int32_t e[3][3];
};
rot random_rotation(frng& r) {
  double a = r.uniform(-M_PI, M_PI), b = r.uniform(-M_PI, M_PI), c = r.uniform(-M_PI, M_PI);
  double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
         sc = std::sin(c);
  double m[3][3] = {{cb * cc, -cb * sc, sb},
                    {sa * sb * cc + ca * sc, -sa * sb * sc + ca * cc, -sa * cb},
                    {-ca * sb * cc + sa * sc, ca * sb * sc + sa * cc, ca * cb}};
  rot out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.e[i][j] = static_cast<int32_t>(std::lround(m[i][j] * kOne));
  return out;
}
regs load_matrix(uint32_t first, const rot& m) {
  return matrix(first, m.e[0][0], m.e[0][1], m.e[0][2], m.e[1][0], m.e[1][1], m.e[1][2], m.e[2][0],
                m.e[2][1], m.e[2][2]);
}
int32_t sread(uint32_t n) { return static_cast<int32_t>(gte_read_data(n)); }

TEST_F(GteFloatReference, PerspectiveProjection) {
  frng r{42};
  for (int i = 0; i < 2000; ++i) {
    rot rt = random_rotation(r);
    // Depths of at least 1300 and H up to 700 keep every point on screen.
    int32_t tr[3] = {r.integer(-300, 300), r.integer(-300, 300), r.integer(2000, 6000)};
    int32_t h = r.integer(200, 700);
    int32_t ofx = r.integer(0, 320) << 16, ofy = r.integer(0, 240) << 16;
    int32_t dqa = -r.integer(1000, 8000), dqb = r.integer(0x1000000, 0x1800000);
    int32_t v[3][3];
    for (auto& vk : v)
      for (int32_t& c : vk) c = r.integer(-400, 400);
    bool triple = i % 2 == 1;
    gte_reset();
    load(load_matrix(kGteRotation, rt) + translation(tr[0], tr[1], tr[2]) + ctrl(kGteH, h) +
         ctrl(kGteOfx, ofx) + ctrl(kGteOfy, ofy) + ctrl(kGteDqa, dqa) + ctrl(kGteDqb, dqb) +
         vec(0, v[0][0], v[0][1], v[0][2]) + vec(1, v[1][0], v[1][1], v[1][2]) +
         vec(2, v[2][0], v[2][1], v[2][2]));
    gte_execute(cmd(triple ? kGteRtpt : kGteRtps, 1, 0));
    SCOPED_TRACE(testing::Message() << "scene " << i);
    ASSERT_EQ(gte_read_control(kGteFlag) & ~kGteFlagIr0, 0u);

    int count = triple ? 3 : 1;
    for (int k = 0; k < count; ++k) {
      double p[3];
      for (int row = 0; row < 3; ++row)
        p[row] = tr[row] + (rt.e[row][0] * v[k][0] + rt.e[row][1] * v[k][1] + rt.e[row][2] * v[k][2]) / kOne;
      double sx = ofx / 65536.0 + p[0] * h / p[2];
      double sy = ofy / 65536.0 + p[1] * h / p[2];
      uint32_t sxy = gte_read_data(kGteSxy0 + (triple ? k : 2));
      uint32_t sz = gte_read_data(kGteSz0 + (triple ? k + 1 : 3));
      // IR is truncated, then scaled by H / SZ3, and the screen shift
      // truncates again: up to 3 pixels below the exact point.
      EXPECT_NEAR(static_cast<int16_t>(sxy & 0xFFFF), sx, 3.0) << "vector " << k;
      EXPECT_NEAR(static_cast<int16_t>(sxy >> 16), sy, 3.0) << "vector " << k;
      EXPECT_NEAR(sz, p[2], 1.0) << "vector " << k;
      if (k == count - 1) {
        EXPECT_NEAR(sread(kGteIr1), p[0], 1.0);
        EXPECT_NEAR(sread(kGteIr2), p[1], 1.0);
        EXPECT_NEAR(sread(kGteIr3), p[2], 1.0);
        // From the engine's own depth: the divide's 3 units, scaled by DQA,
        // plus the truncation.
        double ir0 = std::clamp((dqb + dqa * (h * 65536.0 / sz)) / kOne, 0.0, 4096.0);
        EXPECT_NEAR(sread(kGteIr0), ir0, 1.0 + 3.0 * -dqa / kOne);
      }
    }
  }
}

TEST_F(GteFloatReference, MatrixTimesVectorPlusTranslation) {
  frng r{7};
  for (int i = 0; i < 2000; ++i) {
    int32_t m[3][3], t[3][3], vecs[4][3];
    for (auto& row : m)
      for (int32_t& e : row) e = r.integer(-0x1000, 0x1000);
    for (auto& tv : t)
      for (int32_t& e : tv) e = r.integer(-2000, 2000);
    for (auto& vk : vecs)
      for (int32_t& e : vk) e = r.integer(-2000, 2000);
    uint32_t mx = i % 4, v = (i / 4) % 4, cv = (i / 16) % 4;
    static const uint32_t matrix_first[4] = {kGteRotation, kGteLight, kGteLightColour, kGteLightColour};
    gte_reset();
    load(matrix(matrix_first[mx], m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1],
                m[2][2]) +
         translation(t[0][0], t[0][1], t[0][2]) + background(t[1][0], t[1][1], t[1][2]) +
         far_colour(t[2][0], t[2][1], t[2][2]) + vec(0, vecs[0][0], vecs[0][1], vecs[0][2]) +
         vec(1, vecs[1][0], vecs[1][1], vecs[1][2]) + vec(2, vecs[2][0], vecs[2][1], vecs[2][2]) +
         ir(vecs[3][0], vecs[3][1], vecs[3][2]));
    gte_execute(cmd(kGteMvmva, 1, 0, mx, v, cv));
    SCOPED_TRACE(testing::Message() << "mx " << mx << ", v " << v << ", cv " << cv);
    for (int row = 0; row < 3; ++row) {
      double expect = cv == 3 ? 0.0 : t[cv][row];
      for (int col = 0; col < 3; ++col) expect += m[row][col] * vecs[v][col] / kOne;
      EXPECT_NEAR(sread(kGteMac1 + row), expect, 1.0) << "row " << row;
      EXPECT_NEAR(sread(kGteIr1 + row), std::clamp(expect, -32768.0, 32767.0), 1.0) << "row " << row;
    }
  }
}

// Lighting in floats: intensity of each light = max(0, L . N); lit colour =
// BK + LC . intensities (1.0 = 0x1000 = full brightness); then NCS pushes the
// lit colour, NCCS the lit colour times RGBC, NCDS that moved towards the far
// colour by IR0.
TEST_F(GteFloatReference, LightingCommands) {
  frng r{99};
  for (int i = 0; i < 3000; ++i) {
    rot lights = random_rotation(r);  // three unit light directions
    int32_t lc[3][3], bk[3], fc[3], c[3], normal[3];
    for (auto& row : lc)
      for (int32_t& e : row) e = r.integer(0, 0x800);
    for (int32_t& e : bk) e = r.integer(0, 0x400);
    for (int32_t& e : fc) e = r.integer(0, 0xFF0);
    for (int32_t& e : c) e = r.integer(0, 0xFF);
    rot dir = random_rotation(r);
    for (int k = 0; k < 3; ++k) normal[k] = dir.e[0][k];  // a unit normal
    int32_t ir0 = r.integer(0, 0x1000);
    uint32_t code = i % 3 == 0 ? kGteNcs : i % 3 == 1 ? kGteNccs : kGteNcds;

    gte_reset();
    load(load_matrix(kGteLight, lights) +
         matrix(kGteLightColour, lc[0][0], lc[0][1], lc[0][2], lc[1][0], lc[1][1], lc[1][2], lc[2][0],
                lc[2][1], lc[2][2]) +
         background(bk[0], bk[1], bk[2]) + far_colour(fc[0], fc[1], fc[2]) +
         data(kGteRgbc, colour(c[0], c[1], c[2], 0x3C)) + data(kGteIr0, ir0) +
         vec(0, normal[0], normal[1], normal[2]));
    gte_execute(cmd(code, 1, 1));

    double intensity[3], lit[3];
    for (int n = 0; n < 3; ++n) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += lights.e[n][k] * normal[k] / kOne;
      intensity[n] = std::max(0.0, dot);
    }
    uint32_t rgb = gte_read_data(kGteRgb2);
    SCOPED_TRACE(testing::Message() << "scene " << i << ", code 0x" << std::hex << code);
    EXPECT_EQ(rgb >> 24, 0x3Cu);
    for (int n = 0; n < 3; ++n) {
      lit[n] = bk[n];
      for (int k = 0; k < 3; ++k) lit[n] += lc[n][k] * intensity[k] / kOne;
      double value = lit[n];                                   // NCS: 0x1000 = 256 levels
      if (code != kGteNcs) value = c[n] * lit[n] / 256.0;      // times the colour
      if (code == kGteNcds) value += ir0 / kOne * (fc[n] - value);  // towards the far colour
      double expect = std::clamp(value / 16.0, 0.0, 255.0);
      EXPECT_NEAR(static_cast<double>((rgb >> (8 * n)) & 0xFF), expect, 2.0) << "component " << n;
    }
  }
}

}  // namespace

}  // namespace gte_float_reference_test
