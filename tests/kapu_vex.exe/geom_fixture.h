// Scripted answers for the geometry library's routines, for tests of the
// math routines: a small model of the console's rotation about y, matrix
// products, current rotation and translation, and arctangents (12-bit
// angles, 4096 a turn). Quarter turns are exact, so tests built on them can
// state their results by hand.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/kapu_vex.exe/geom_types.h"
#include "tests/support/game_harness.h"

namespace port_test {

// Test base that answers the geometry imports. Most answers work only on the guest memory their
// arguments point to; SetRotMatrix and SetTransMatrix instead store into rot_ and trans_, which
// RotTrans then applies, so a test's code must load both before transforming.
class GeomTest : public GameTest {
 protected:
  GeomTest() {
    answer_import("RotMatrixY", [this](const import_call& c) { return rot_matrix_y(c); });
    answer_import("ApplyMatrixLV", [this](const import_call& c) { return apply_lv(c); });
    answer_import("SetRotMatrix", [this](const import_call& c) {
      load_matrix(c.args[0], rot_);
      return 0u;
    });
    answer_import("SetTransMatrix", [this](const import_call& c) {
      port::guest_rec mt = rec(c.args[0]);
      trans_[0] = mt.get(kapu::kMatTx);
      trans_[1] = mt.get(kapu::kMatTy);
      trans_[2] = mt.get(kapu::kMatTz);
      return 0u;
    });
    answer_import("RotTrans", [this](const import_call& c) { return rot_trans(c); });
    // The argument is a 4.12 ratio: 4096 means a slope of 1.0 and gives 512, an eighth of a turn.
    answer_import("catan", [](const import_call& c) {
      return uint32_t(angle_of(std::atan(int32_t(c.args[0]) / 4096.0)));
    });
    answer_import("RotMatrix", [this](const import_call& c) { return rot_matrix(c, false); });
    answer_import("RotMatrixYXZ", [this](const import_call& c) { return rot_matrix(c, true); });
    answer_import("MulMatrix0", [this](const import_call& c) {
      return mul_matrix(c.args[0], c.args[1], c.args[2]);
    });
    // Same product as MulMatrix0, but the result replaces the first matrix.
    answer_import("MulMatrix", [this](const import_call& c) {
      return mul_matrix(c.args[0], c.args[1], c.args[0]);
    });
    answer_import("ApplyMatrix", [this](const import_call& c) { return apply_sv(c); });
    answer_import("ScaleMatrix", [this](const import_call& c) { return scale_matrix(c); });
    // The first argument is y and the second x. Both are made signed before the conversion to
    // double, since a recorded argument is unsigned and -1 would otherwise become a huge positive
    // number.
    answer_import("ratan2", [](const import_call& c) {
      return uint32_t(angle_of(std::atan2(double(int32_t(c.args[0])), double(int32_t(c.args[1])))));
    });
  }

  // Half a turn is 2048, so pi / 2 gives 1024. Negative angles stay negative and are not wrapped
  // into 0 to 4095.
  static int32_t angle_of(double radians) {
    return int32_t(std::lround(radians * 2048.0 / M_PI));
  }
  // The mask brings negative and large angles into one turn: -1024 becomes 3072. Quarter turns are
  // taken from the table, and other angles are rounded, such as 512 to 2896.
  static int32_t fixed_cos(int32_t angle) {
    switch (angle & 4095) {
      case 0: return 4096;
      case 1024: return 0;
      case 2048: return -4096;
      case 3072: return 0;
    }
    return int32_t(std::lround(std::cos(angle * M_PI / 2048.0) * 4096.0));
  }
  // Sine is cosine a quarter turn earlier, so it inherits the exact values: 1024 gives
  // fixed_cos(0) = 4096.
  static int32_t fixed_sin(int32_t angle) { return fixed_cos(angle - 1024); }

  // Writes the matrix at `mat` from rows of three entries (4096 = 1.0).
  void put_matrix(uint32_t mat, const int32_t rows[3][3]) {
    // Writes only the nine rotation entries; a translation already in the record stays.
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) rec(mat).set(kapu::mat_entry(i, j), rows[i][j]);
  }

 protected:
  using mat3 = int64_t[3][3];
  // The three products are summed in 64 bits and shifted once, so a fraction is lost only at the
  // end, rounding down. `out` must not be `a` or `b`, because entries are written while the inputs
  // are still being read.
  static void product(const mat3 a, const mat3 b, mat3 out) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        out[i][j] = (a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j]) >> 12;
  }
  // The rotations about x, y and z (4.12), as the library builds them.
  static void rot_x(int32_t a, mat3 r) {
    // A quarter turn takes +y to +z.
    int64_t co = fixed_cos(a), si = fixed_sin(a);
    const int64_t v[3][3] = {{4096, 0, 0}, {0, co, -si}, {0, si, co}};
    std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
  }
  static void rot_y(int32_t a, mat3 r) {
    // A quarter turn takes +z to +x; these are the same signs rot_matrix_y uses, and the two must
    // agree.
    int64_t co = fixed_cos(a), si = fixed_sin(a);
    const int64_t v[3][3] = {{co, 0, si}, {0, 4096, 0}, {-si, 0, co}};
    std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
  }
  static void rot_z(int32_t a, mat3 r) {
    // A quarter turn takes +x to +y.
    int64_t co = fixed_cos(a), si = fixed_sin(a);
    const int64_t v[3][3] = {{co, -si, 0}, {si, co, 0}, {0, 0, 4096}};
    std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
  }
  // The rotation RotMatrix (X, Y, Z order: Rx Ry Rz) or RotMatrixYXZ
  // (Ry Rx Rz) builds from three angles; the translation is not touched.
  static void rotation(int32_t ax, int32_t ay, int32_t az, bool yxz, mat3 out) {
    // For a column vector the z rotation acts first in both orders. Each product rounds, so for
    // angles other than quarter turns the grouping (first two, then z) can affect the last bit.
    mat3 rx, ry, rz, t;
    rot_x(ax, rx);
    rot_y(ay, ry);
    rot_z(az, rz);
    if (yxz) product(ry, rx, t);
    else product(rx, ry, t);
    product(t, rz, out);
  }
  void store_matrix(uint32_t mat, const mat3 v) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) rec(mat).set(kapu::mat_entry(i, j), int32_t(v[i][j]));
  }
  void fetch_matrix(uint32_t mat, mat3 out) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) out[i][j] = rec(mat).get(kapu::mat_entry(i, j));
  }

 private:
  uint32_t rot_matrix(const import_call& c, bool yxz) {
    port::guest_rec r = rec(c.args[0]);
    mat3 out;
    rotation(r.get(kapu::kSvX), r.get(kapu::kSvY), r.get(kapu::kSvZ), yxz, out);
    store_matrix(c.args[1], out);
    return c.args[1];
  }
  uint32_t mul_matrix(uint32_t a, uint32_t b, uint32_t out) {
    // Both inputs are fetched into local arrays and the product is built in a third before
    // anything is stored, which is what lets MulMatrix write over its own first argument.
    mat3 ma, mb, mo;
    fetch_matrix(a, ma);
    fetch_matrix(b, mb);
    product(ma, mb, mo);
    store_matrix(out, mo);
    return out;
  }
  uint32_t apply_sv(const import_call& c) {
    mat3 mt;
    fetch_matrix(c.args[0], mt);
    port::guest_rec in = rec(c.args[1]), out = rec(c.args[2]);
    // The halfword input is copied out before the first store, so an output overlapping it does no
    // harm. Only the rotation part is applied; the matrix's translation is ignored.
    const int64_t v[3] = {in.get(kapu::kSvX), in.get(kapu::kSvY), in.get(kapu::kSvZ)};
    out.set(kapu::kVecX, int32_t((mt[0][0] * v[0] + mt[0][1] * v[1] + mt[0][2] * v[2]) >> 12));
    out.set(kapu::kVecY, int32_t((mt[1][0] * v[0] + mt[1][1] * v[1] + mt[1][2] * v[2]) >> 12));
    out.set(kapu::kVecZ, int32_t((mt[2][0] * v[0] + mt[2][1] * v[1] + mt[2][2] * v[2]) >> 12));
    return c.args[2];
  }
  // Column j scaled by factor j.
  uint32_t scale_matrix(const import_call& c) {
    mat3 mt;
    fetch_matrix(c.args[0], mt);
    port::guest_rec f = rec(c.args[1]);
    const int64_t k[3] = {f.get(kapu::kVecX), f.get(kapu::kVecY), f.get(kapu::kVecZ)};
    // A factor of 4096 leaves a column unchanged and 8192 doubles it. The cast keeps results to a
    // signed halfword, so a value past 32767 wraps instead of being clamped.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mt[i][j] = int16_t((mt[i][j] * k[j]) >> 12);
    store_matrix(c.args[0], mt);
    return c.args[0];
  }

  // The game hands RotMatrixY an identity matrix, so the result is the
  // rotation itself: [c 0 s; 0 1 0; -s 0 c].
  uint32_t rot_matrix_y(const import_call& c) {
    // The answer writes the rotation over the matrix without multiplying, which equals the product
    // only for an identity input. The checks make a test fail if the game ever passes something
    // else.
    int32_t m3[3][3];
    load_matrix(c.args[1], m3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(m3[i][j], i == j ? 4096 : 0) << "RotMatrixY starts from the identity";
    port::guest_rec mt = rec(c.args[1]);
    // The OR of the three is 0 only when each of them is 0.
    EXPECT_EQ(mt.get(kapu::kMatTx) | mt.get(kapu::kMatTy) | mt.get(kapu::kMatTz), 0);
    int32_t co = fixed_cos(int32_t(c.args[0])), si = fixed_sin(int32_t(c.args[0]));
    const int32_t rows[3][3] = {{co, 0, si}, {0, 4096, 0}, {-si, 0, co}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  }

  // Same read as fetch_matrix but into 32-bit entries, the type rot_ and row_product use.
  void load_matrix(uint32_t mat, int32_t out[3][3]) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) out[i][j] = rec(mat).get(kapu::mat_entry(i, j));
  }

  // The vector is 64 bits wide, so each product is too, and full 32-bit coordinates do not
  // overflow. The shift rounds down: a sum of -1 gives -1, not 0.
  static int32_t row_product(const int32_t row[3], const int64_t v[3]) {
    return int32_t((row[0] * v[0] + row[1] * v[1] + row[2] * v[2]) >> 12);
  }

  // Like ApplyMatrix, but the input vector has 32-bit components, for coordinates too large for a
  // halfword. It uses the matrix passed in, not the loaded rot_.
  uint32_t apply_lv(const import_call& c) {
    int32_t m3[3][3];
    load_matrix(c.args[0], m3);
    port::guest_rec in = rec(c.args[1]), out = rec(c.args[2]);
    const int64_t v[3] = {in.get(kapu::kVecX), in.get(kapu::kVecY), in.get(kapu::kVecZ)};
    out.set(kapu::kVecX, row_product(m3[0], v));
    out.set(kapu::kVecY, row_product(m3[1], v));
    out.set(kapu::kVecZ, row_product(m3[2], v));
    return c.args[2];
  }

  uint32_t rot_trans(const import_call& c) {
    port::guest_rec in = rec(c.args[0]), out = rec(c.args[1]);
    const int64_t v[3] = {in.get(kapu::kSvX), in.get(kapu::kSvY), in.get(kapu::kSvZ)};
    // The translation is in whole units and is added after the shift; added before it, it would be
    // divided by 4096.
    out.set(kapu::kVecX, row_product(rot_[0], v) + trans_[0]);
    out.set(kapu::kVecY, row_product(rot_[1], v) + trans_[1]);
    out.set(kapu::kVecZ, row_product(rot_[2], v) + trans_[2]);
    // The third argument is an output word as well; it is cleared so the caller does not read
    // stale memory.
    poke32(c.args[2], 0);
    return 0;
  }

  // These stand for the library's current rotation and translation. They are copies, so changing
  // the guest matrix later has no effect until it is set again, and before the first load RotTrans
  // returns zero.
  int32_t rot_[3][3] = {};
  int32_t trans_[3] = {};
};

}  // namespace port_test
