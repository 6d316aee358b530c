// Scripted answers for the geometry library's routines, for tests of the
// math routines: a small model of the console's rotation about y, matrix
// products, current rotation and translation, and arctangents (12-bit
// angles, 4096 a turn). Quarter turns are exact, so tests built on them can
// state their results by hand.
#pragma once

#include <cmath>
#include <cstdint>

#include "src/kapu_vex.exe/geom_types.h"
#include "tests/support/game_harness.h"

namespace port_test {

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
    answer_import("catan", [](const import_call& c) {
      return uint32_t(angle_of(std::atan(int32_t(c.args[0]) / 4096.0)));
    });
    answer_import("ratan2", [](const import_call& c) {
      return uint32_t(angle_of(std::atan2(double(int32_t(c.args[0])), double(int32_t(c.args[1])))));
    });
  }

  static int32_t angle_of(double radians) {
    return int32_t(std::lround(radians * 2048.0 / M_PI));
  }
  static int32_t fixed_cos(int32_t angle) {
    switch (angle & 4095) {
      case 0: return 4096;
      case 1024: return 0;
      case 2048: return -4096;
      case 3072: return 0;
    }
    return int32_t(std::lround(std::cos(angle * M_PI / 2048.0) * 4096.0));
  }
  static int32_t fixed_sin(int32_t angle) { return fixed_cos(angle - 1024); }

  // Writes the matrix at `mat` from rows of three entries (4096 = 1.0).
  void put_matrix(uint32_t mat, const int32_t rows[3][3]) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) rec(mat).set(kapu::mat_entry(i, j), rows[i][j]);
  }

 private:
  // The game hands RotMatrixY an identity matrix, so the result is the
  // rotation itself: [c 0 s; 0 1 0; -s 0 c].
  uint32_t rot_matrix_y(const import_call& c) {
    int32_t m3[3][3];
    load_matrix(c.args[1], m3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(m3[i][j], i == j ? 4096 : 0) << "RotMatrixY starts from the identity";
    port::guest_rec mt = rec(c.args[1]);
    EXPECT_EQ(mt.get(kapu::kMatTx) | mt.get(kapu::kMatTy) | mt.get(kapu::kMatTz), 0);
    int32_t co = fixed_cos(int32_t(c.args[0])), si = fixed_sin(int32_t(c.args[0]));
    const int32_t rows[3][3] = {{co, 0, si}, {0, 4096, 0}, {-si, 0, co}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  }

  void load_matrix(uint32_t mat, int32_t out[3][3]) {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) out[i][j] = rec(mat).get(kapu::mat_entry(i, j));
  }

  static int32_t row_product(const int32_t row[3], const int64_t v[3]) {
    return int32_t((row[0] * v[0] + row[1] * v[1] + row[2] * v[2]) >> 12);
  }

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
    out.set(kapu::kVecX, row_product(rot_[0], v) + trans_[0]);
    out.set(kapu::kVecY, row_product(rot_[1], v) + trans_[1]);
    out.set(kapu::kVecZ, row_product(rot_[2], v) + trans_[2]);
    poke32(c.args[2], 0);
    return 0;
  }

  int32_t rot_[3][3] = {};
  int32_t trans_[3] = {};
};

}  // namespace port_test
