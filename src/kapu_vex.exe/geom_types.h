// The geometry library's value types as the game keeps them in guest memory
// (little-endian): SVECTOR, VECTOR, RECT and MATRIX.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// SVECTOR: three i16 coordinates (whole world units) and a pad halfword.
constexpr port::field<int16_t> kSvX{0};
constexpr port::field<int16_t> kSvY{2};
constexpr port::field<int16_t> kSvZ{4};
constexpr port::field<int16_t> kSvPad{6};
constexpr uint32_t kSvectorSize = 8;

// VECTOR: three i32 coordinates (16.16 positions in the object works) and a
// pad word.
constexpr port::field<int32_t> kVecX{0};
constexpr port::field<int32_t> kVecY{4};
constexpr port::field<int32_t> kVecZ{8};
constexpr port::field<int32_t> kVecPad{12};
constexpr uint32_t kVectorSize = 16;

// RECT: a frame-buffer rectangle, i16 x, y, width and height.
constexpr port::field<int16_t> kRectX{0};
constexpr port::field<int16_t> kRectY{2};
constexpr port::field<int16_t> kRectW{4};
constexpr port::field<int16_t> kRectH{6};
constexpr uint32_t kRectSize = 8;

// MATRIX: 3 x 3 i16 in 4.12 fixed point (row i, column j at 2 (3i + j)), a
// pad halfword, then three i32 translation words.
constexpr port::field<int16_t> kMatM{0};
constexpr port::field<int16_t> kMatPad{18};
constexpr port::field<int32_t> kMatTx{20};
constexpr port::field<int32_t> kMatTy{24};
constexpr port::field<int32_t> kMatTz{28};
constexpr uint32_t kMatrixSize = 32;
constexpr int32_t kFixedOne = 4096;  // 1.0 in the 4.12 entries

inline port::field<int16_t> mat_entry(uint32_t row, uint32_t col) {
  return kMatM.nth(3 * row + col, 2);
}

// The identity rotation written into the 3 x 3 part of the matrix at `mat`
// (its 18 bytes only; the pad and translation are left as they are).
inline void rotation_set_identity(module_instance* m, uint32_t mat) {
  port::guest_rec r{m, mat};
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 3; ++col) r.set(mat_entry(row, col), row == col ? kFixedOne : 0);
}

// The identity rotation with zero translation, written into the matrix at
// `mat` (the starting point of every rotation the math routines build).
inline void matrix_set_identity(module_instance* m, uint32_t mat) {
  rotation_set_identity(m, mat);
  port::guest_rec r{m, mat};
  r.set(kMatPad, 0);
  r.set(kMatTx, 0);
  r.set(kMatTy, 0);
  r.set(kMatTz, 0);
}

}  // namespace kapu
