// Stand-ins of the geometry library's routines for the game-code tests,
// computed on the project's geometry engine (gte.h) from the arguments the
// routine is handed, so that a matrix, vector or angle passed wrongly (two
// arguments swapped, a vector of the wrong record) gives another result:
//
// - MulMatrix, MulMatrix0, ApplyMatrix, ApplyMatrixSV, RotTrans: the
//   engine's matrix-times-vector (MVMVA, results >> 12) column by column or
//   on the vector, as the library runs them; SetRotMatrix and SetTransMatrix
//   load the engine's rotation and translation. MulMatrix2 is the host's own.
// - ApplyMatrixLV (three i32 in), ScaleMatrix (column j times factor j),
//   TransposeMatrix, OuterProduct0 and OuterProduct12: exact integer
//   arithmetic (sums >> 12 where the library shifts).
// - RotMatrix (Rx Ry Rz), RotMatrixYXZ (Ry Rx Rz): the three axis rotations
//   built from the sine table below and multiplied on the engine; the
//   translation words are left. RotMatrixX, RotMatrixY and RotMatrixZ
//   multiply the matrix by the axis rotation: where the product from the
//   left and from the right differ (a matrix that is no multiple of the
//   identity), the stand-in refuses, since the tests cannot tell which side
//   the library takes.
// - rsin and rcos: the sine table, exact at quarter turns (0, 4096, 0,
//   -4096), elsewhere 4096 sin rounded unless the test sets a value with
//   `sine(angle, value)`. ratan2 and catan: the angle rounded to the nearest
//   of 4096 to the turn, exact on the axes.
// - VectorNormal and VectorNormalS: exact for a vector along an axis; any
//   other vector is refused (the library's rounding is not the tests' to
//   state).
//
// A refusal fails the test, naming the routine and its arguments. Results
// at angles that are not quarter turns come from the kit's table, so a test
// states them as what the stand-in wrote, not as literals. A test replaces a
// stand-in with answer_import.
#pragma once

#include <cstdint>
#include <map>

#include "tests/support/game_harness.h"

namespace port_test {

class geometry_kit {
 public:
  // Installs the stand-ins on the test as its answers.
  void install(GameTest* test, module_instance* m);

  // The sine table: rsin of `angle` (any value, taken modulo 4096).
  void sine(int32_t angle, int32_t value) { sines_[angle & 4095] = value; }
  int32_t sin_of(int32_t angle) const;
  int32_t cos_of(int32_t angle) const { return sin_of(angle + 1024); }

  // The axis rotations (4.12) and the products the stand-ins write.
  using mat3 = int32_t[3][3];
  void rotation_x(int32_t a, mat3 out) const;
  void rotation_y(int32_t a, mat3 out) const;
  void rotation_z(int32_t a, mat3 out) const;
  // out = a x b on the geometry engine (each entry >> 12, saturated to i16).
  static void product(const mat3 a, const mat3 b, mat3 out);

 private:
  std::map<int32_t, int32_t> sines_;
};

}  // namespace port_test
