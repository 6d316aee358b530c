// Stand-ins for the geometry library's routines the stage library calls on
// the interpreter: RotMatrixY (the 3 x 3 part turned about y), ApplyMatrix
// and ApplyMatrixSV (3 x 3 part times an SVECTOR, >> 12), ApplyMatrixLV
// (the same times a VECTOR of words), rsin and rcos
// (exact at quarter turns, rounded elsewhere), put on top of a fixture.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "tests/support/overlay_harness.h"

namespace matrix_standins {

// Answers a test fixture's imported trigonometry and matrix calls in host code, with 4096 standing
// both for a full turn and for 1.0. The constructor registers one handler per import; each passes
// its raw call arguments to a helper that reads and writes matrices and vectors in the fixture's
// memory. Products are summed in 64 bits, then shifted down by 12.
inline int32_t trig(uint32_t angle, bool cosine) {
  const uint32_t a = (angle + (cosine ? 1024 : 0)) & 0xFFF;
  if ((a & 1023) == 0) {
    // Cosine has already been moved on a quarter turn, so the cosine of 2048 looks up 3072, index
    // 3, giving -4096.
    const int32_t quarter[] = {0, 4096, 0, -4096};
    return quarter[a >> 10];
  }
  return int32_t(std::lround(4096.0 * std::sin(a * 6.283185307179586 / 4096.0)));
}

template <class Base>
class WithMatrices : public Base {
 protected:
  template <class... Args>
  explicit WithMatrices(Args&&... args) : Base(std::forward<Args>(args)...) {
    // Base is a template parameter, so its members are found only through this->.
    this->answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(trig(c.args[0], false));
    });
    this->answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(trig(c.args[0], true));
    });
    this->answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      rotate_y(c.args[0], c.args[1]);
      return 0u;
    });
    this->answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      apply(c.args[0], c.args[1], c.args[2], false);
      return 0u;
    });
    this->answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      apply(c.args[0], c.args[1], c.args[2], true);
      return 0u;
    });
    this->answer_import("ApplyMatrixLV", [this](const port_test::import_call& c) {
      apply_long(c.args[0], c.args[1], c.args[2]);
      return 0u;
    });
  }

  void rotate_y(uint32_t angle, uint32_t mat) {
    const int32_t co = trig(angle, true), si = trig(angle, false);
    int32_t r[9];
    // All nine elements are copied first, because the product overwrites the same matrix.
    for (uint32_t i = 0; i < 9; ++i) r[i] = this->peek_s16(mat + 2 * i);
    // The turn multiplies from the left: at angle 1024 the old third row becomes the first, and
    // the old first row, negated, the third.
    const int32_t y[9] = {co, 0, si, 0, 4096, 0, -si, 0, co};
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) {
        int64_t v = 0;
        for (uint32_t k = 0; k < 3; ++k) v += int64_t(y[3 * i + k]) * r[3 * k + j];
        this->poke16(mat + 2 * (3 * i + j), uint32_t(int32_t(v >> 12)));
      }
  }
  // Each row is stored before the next is computed, so out must not overlap mat or v.
  void apply(uint32_t mat, uint32_t v, uint32_t out, bool shorts) {
    for (uint32_t i = 0; i < 3; ++i) {
      int64_t sum = 0;
      for (uint32_t j = 0; j < 3; ++j)
        sum += int64_t(this->peek_s16(mat + 6 * i + 2 * j)) * this->peek_s16(v + 2 * j);
      const uint32_t r = uint32_t(int32_t(sum >> 12));
      if (shorts)
        this->poke16(out + 2 * i, r);
      else
        this->poke32(out + 4 * i, r);
    }
  }
  void apply_long(uint32_t mat, uint32_t v, uint32_t out) {
    int64_t r[3];
    for (uint32_t i = 0; i < 3; ++i) {
      r[i] = 0;
      for (uint32_t j = 0; j < 3; ++j)
        r[i] += int64_t(this->peek_s16(mat + 6 * i + 2 * j)) * this->peek_s32(v + 4 * j);
    }
    // Storing waits until all three sums are done, so out may be the same address as v.
    for (uint32_t i = 0; i < 3; ++i) this->poke32(out + 4 * i, uint32_t(int32_t(r[i] >> 12)));
  }
};

}  // namespace matrix_standins
