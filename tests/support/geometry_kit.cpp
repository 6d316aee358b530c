/*
 * Answers matrix, vector and angle routines for tests by reading the operands from guest memory,
 * computing, and writing the result back there. install registers one lambda per routine on the
 * test; they share a small accessor for guest memory and the geometry engine's registers. Answers
 * that only compute on the engine restore those registers when done, while SetRotMatrix and
 * SetTransMatrix leave theirs loaded, because a later RotTrans works from them. Input the kit
 * cannot answer with certainty adds a test failure, and the lambda still returns.
 */
#include "tests/support/geometry_kit.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "port/core/binding/imports.h"
#include "port/core/console/gte.h"

namespace port_test {
namespace {

using mat3 = geometry_kit::mat3;

// The engine's registers as the test found them, put back when a stand-in
// that only computes is done.
struct gte_kept {
  // The whole register file is copied at construction, so declare a gte_kept before the scope's
  // first register write.
  gte_register_file saved = gte_registers();
  ~gte_kept() { gte_registers() = saved; }
};

// The mask keeps a negative low half from spilling its sign bits into the high one: pack(-1, 2) is
// 0x0002FFFF.
uint32_t pack(int32_t lo, int32_t hi) { return (uint32_t(lo) & 0xFFFF) | uint32_t(hi) << 16; }

// Nine entries go in row by row, two to a control word, with [2][2] alone in the fifth. Only the
// low 16 bits of an entry survive.
void load_rotation(const mat3 a) {
  gte_write_control(kGteRotation + 0, pack(a[0][0], a[0][1]));
  gte_write_control(kGteRotation + 1, pack(a[0][2], a[1][0]));
  gte_write_control(kGteRotation + 2, pack(a[1][1], a[1][2]));
  gte_write_control(kGteRotation + 3, pack(a[2][0], a[2][1]));
  gte_write_control(kGteRotation + 4, uint32_t(a[2][2]) & 0xFFFF);
}

void load_v0(int32_t x, int32_t y, int32_t z) {
  gte_write_data(kGteVxy0, pack(x, y));
  gte_write_data(kGteVz0, uint32_t(z) & 0xFFFF);
}

// MVMVA: rotation times V0, shifted right by 12, plus the translation when
// `translate`; the IR registers saturate to i16.
void rotate_v0(bool translate) { gte_mvmva(1, 0, 0, translate ? 0 : 3, 0); }

// IR is read as a signed half and so shows the saturated result, while MAC gives the full 32-bit
// one; ApplyMatrix compares the two to notice saturation.
int32_t ir(uint32_t n) { return int16_t(uint16_t(gte_read_data(kGteIr1 + n))); }
int32_t mac(uint32_t n) { return int32_t(gte_read_data(kGteMac1 + n)); }

bool fits16(int64_t v) { return v >= -32768 && v <= 32767; }

// Guest memory access for the lambdas, which capture it by copy; the instance behind the pointer
// has to outlive them.
class matrices {
 public:
  explicit matrices(module_instance* m) : m_(m) {}
  void get(uint32_t mat, mat3 out) const {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) out[i][j] = port::load_s16(m_, mat + 2 * (3 * i + j));
  }
  // Writes the nine halves alone, row by row ([1][2] lands at +10), so the pad and the translation
  // behind them keep their contents.
  void put(uint32_t mat, const mat3 v) const {
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 3; ++j) port::store_u16(m_, mat + 2 * (3 * i + j), uint32_t(v[i][j]));
  }
  int32_t s16(uint32_t a) const { return port::load_s16(m_, a); }
  int32_t s32(uint32_t a) const { return port::load_s32(m_, a); }
  void put16(uint32_t a, int32_t v) const { port::store_u16(m_, a, uint32_t(v)); }
  void put32(uint32_t a, int32_t v) const { port::store_u32(m_, a, uint32_t(v)); }

 private:
  module_instance* m_;
};

constexpr uint32_t kTranslation = 20;  // MATRIX: three i32 after the 3 x 3 and a pad

// Builds the message only; the caller raises the failure and decides what is still written.
std::string refuse(const import_call& c, const std::string& why) {
  std::ostringstream out;
  out << "the geometry stand-in refuses " << c.name << "(0x" << std::hex << c.args[0] << ", 0x"
      << c.args[1] << ", 0x" << c.args[2] << "): " << why;
  return out.str();
}

// A half turn is 2048 units, so pi/2 gives 1024; negative angles stay negative instead of wrapping
// to 0..4095.
int32_t angle_of(double radians) { return int32_t(std::lround(radians * 2048.0 / M_PI)); }

}  // namespace

int32_t geometry_kit::sin_of(int32_t angle) const {
  // The mask also wraps negative angles: -1024 becomes 3072, whose sine is -4096.
  const int32_t a = angle & 4095;
  // A value set by the test wins even at a quarter turn. As cos_of goes through here, a sine set
  // at 1536 is also the cosine of 512.
  if (auto it = sines_.find(a); it != sines_.end()) return it->second;
  switch (a) {
    case 0: return 0;
    case 1024: return 4096;
    case 2048: return 0;
    case 3072: return -4096;
  }
  // Example: 512, an eighth of a turn, gives 2896.
  return int32_t(std::lround(std::sin(a * M_PI / 2048.0) * 4096.0));
}

void geometry_kit::rotation_x(int32_t a, mat3 r) const {
  const int32_t c = cos_of(a), s = sin_of(a);
  // At a = 1024 this sends +y to +z; in rotation_y the minus sign sits in the lower left instead,
  // sending +z to +x.
  const int32_t v[3][3] = {{4096, 0, 0}, {0, c, -s}, {0, s, c}};
  std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
}
void geometry_kit::rotation_y(int32_t a, mat3 r) const {
  const int32_t c = cos_of(a), s = sin_of(a);
  const int32_t v[3][3] = {{c, 0, s}, {0, 4096, 0}, {-s, 0, c}};
  std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
}
void geometry_kit::rotation_z(int32_t a, mat3 r) const {
  const int32_t c = cos_of(a), s = sin_of(a);
  const int32_t v[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 4096}};
  std::copy(&v[0][0], &v[0][0] + 9, &r[0][0]);
}

void geometry_kit::product(const mat3 a, const mat3 b, mat3 out) {
  gte_kept kept;
  load_rotation(a);
  // Results collect in r, so out may be the same array as a or b, whose columns are still being
  // read.
  mat3 r;
  for (int j = 0; j < 3; ++j) {
    load_v0(b[0][j], b[1][j], b[2][j]);
    rotate_v0(false);
    for (int i = 0; i < 3; ++i) r[i][j] = ir(uint32_t(i));
  }
  std::copy(&r[0][0], &r[0][0] + 9, &out[0][0]);
}

void geometry_kit::install(GameTest* t, module_instance* m) {
  // The lambdas hold this kit by pointer where they use the sine table: the kit must outlive the
  // calls, and a sine set after install still counts.
  const matrices mx(m);
  auto answer = [t](const char* name, import_answer a) { t->answer_import(name, std::move(a)); };

  // out = a x b, the matrices by their addresses.
  auto multiply = [mx](uint32_t a, uint32_t b, uint32_t out) {
    mat3 ma, mb, mo;
    mx.get(a, ma);
    mx.get(b, mb);
    product(ma, mb, mo);
    mx.put(out, mo);
    return out;
  };
  answer("MulMatrix0", [multiply](const import_call& c) {
    return multiply(c.args[0], c.args[1], c.args[2]);
  });
  // The product replaces the first operand, which works because both matrices are read in full
  // before the store.
  answer("MulMatrix", [multiply](const import_call& c) {
    return multiply(c.args[0], c.args[1], c.args[0]);
  });
  // Forwards all 16 argument words to the host's handler; if none serves the call, the test fails
  // and the answer is 0.
  answer("MulMatrix2", [](const import_call& c) {
    port_args args;
    std::copy(c.args.w, c.args.w + 16, args.w);
    uint32_t result = 0;
    EXPECT_TRUE(import_serve(0, "MulMatrix2", &args, &result)) << "the host serves MulMatrix2";
    return result;
  });
  // The matrix at `mat` times the short vector at `v` on the engine.
  auto rotate = [mx](uint32_t mat, uint32_t v) {
    mat3 a;
    mx.get(mat, a);
    // Overwrites rotation and V0, so each caller holds a gte_kept and reads MAC or IR before it
    // goes out of scope.
    load_rotation(a);
    load_v0(mx.s16(v), mx.s16(v + 2), mx.s16(v + 4));
    rotate_v0(false);
  };
  answer("ApplyMatrix", [mx, rotate](const import_call& c) {
    gte_kept kept;
    rotate(c.args[0], c.args[1]);
    for (uint32_t i = 0; i < 3; ++i) {
      // A component of 40000 has MAC 40000 but IR 32767 and is refused. Components before it are
      // already stored; the rest are not.
      if (mac(i) != ir(i)) {
        ADD_FAILURE() << refuse(c, "a result past 16 bits");
        break;
      }
      mx.put32(c.args[2] + 4 * i, mac(i));
    }
    return c.args[2];
  });
  answer("ApplyMatrixSV", [mx, rotate](const import_call& c) {
    gte_kept kept;
    rotate(c.args[0], c.args[1]);
    // Saturated values are stored without a refusal, unlike in ApplyMatrix.
    for (uint32_t i = 0; i < 3; ++i) mx.put16(c.args[2] + 2 * i, ir(i));
    return c.args[2];
  });
  answer("ApplyMatrixLV", [mx](const import_call& c) {
    mat3 a;
    mx.get(c.args[0], a);
    // 64-bit operands keep the sums exact: 4096 * 1000000 already exceeds 32 bits before the
    // shift.
    const int64_t v[3] = {mx.s32(c.args[1]), mx.s32(c.args[1] + 4), mx.s32(c.args[1] + 8)};
    int32_t o[3];
    for (int i = 0; i < 3; ++i) o[i] = int32_t((a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2]) >> 12);
    for (uint32_t i = 0; i < 3; ++i) mx.put32(c.args[2] + 4 * i, o[i]);
    return c.args[2];
  });
  answer("ScaleMatrix", [mx](const import_call& c) {
    mat3 a;
    mx.get(c.args[0], a);
    const int64_t k[3] = {mx.s32(c.args[1]), mx.s32(c.args[1] + 4), mx.s32(c.args[1] + 8)};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int64_t v = (a[i][j] * k[j]) >> 12;
        if (!fits16(v)) {
          ADD_FAILURE() << refuse(c, "an entry past 16 bits");
          // Returning before the put leaves the guest matrix unscaled. With an entry of 4096, a
          // factor of 8192 gives 8192, but 32768 gives 32768, one past the limit.
          return c.args[0];
        }
        a[i][j] = int32_t(v);
      }
    mx.put(c.args[0], a);
    return c.args[0];
  });
  answer("TransposeMatrix", [mx](const import_call& c) {
    // The separate o lets source and destination be the same matrix.
    mat3 a, o;
    mx.get(c.args[0], a);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) o[i][j] = a[j][i];
    mx.put(c.args[1], o);
    return c.args[1];
  });
  // out = (a x b) >> shift for three-i32 vectors.
  auto outer = [mx](const import_call& c, int shift) {
    // Both vectors are read before the first store, so the output may overlie either. For two
    // perpendicular 4096-long axes, shift 12 gives length 4096 and shift 0 gives 16777216.
    const int64_t a[3] = {mx.s32(c.args[0]), mx.s32(c.args[0] + 4), mx.s32(c.args[0] + 8)};
    const int64_t b[3] = {mx.s32(c.args[1]), mx.s32(c.args[1] + 4), mx.s32(c.args[1] + 8)};
    mx.put32(c.args[2] + 0, int32_t((a[1] * b[2] - a[2] * b[1]) >> shift));
    mx.put32(c.args[2] + 4, int32_t((a[2] * b[0] - a[0] * b[2]) >> shift));
    mx.put32(c.args[2] + 8, int32_t((a[0] * b[1] - a[1] * b[0]) >> shift));
    return c.args[2];
  };
  answer("OuterProduct0", [outer](const import_call& c) { return outer(c, 0); });
  answer("OuterProduct12", [outer](const import_call& c) { return outer(c, 12); });
  // No gte_kept here: restoring the registers would discard the rotation that RotTrans needs.
  answer("SetRotMatrix", [mx](const import_call& c) {
    mat3 a;
    mx.get(c.args[0], a);
    load_rotation(a);
    return 0u;
  });
  answer("SetTransMatrix", [mx](const import_call& c) {
    for (uint32_t i = 0; i < 3; ++i)
      gte_write_control(kGteTrx + i, uint32_t(mx.s32(c.args[0] + kTranslation + 4 * i)));
    return 0u;
  });
  answer("RotTrans", [mx](const import_call& c) {
    // Saved after the test's rotation and translation were loaded, so repeated RotTrans calls see
    // the same ones.
    gte_kept kept;
    load_v0(mx.s16(c.args[0]), mx.s16(c.args[0] + 2), mx.s16(c.args[0] + 4));
    rotate_v0(true);
    for (uint32_t i = 0; i < 3; ++i) mx.put32(c.args[1] + 4 * i, mac(i));
    // The flag word must be read while this call's registers are still in place.
    mx.put32(c.args[2], int32_t(gte_read_control(kGteFlag)));
    return 0u;
  });

  auto rotation = [this, mx](const import_call& c, bool yxz) {
    mat3 rx, ry, rz, t, out;
    rotation_x(mx.s16(c.args[0]), rx);
    rotation_y(mx.s16(c.args[0] + 2), ry);
    rotation_z(mx.s16(c.args[0] + 4), rz);
    if (yxz) product(ry, rx, t);
    else product(rx, ry, t);
    // Each product drops fraction bits, so regrouping the factors could change the low bits of a
    // result.
    product(t, rz, out);
    mx.put(c.args[1], out);
    return c.args[1];
  };
  answer("RotMatrix", [rotation](const import_call& c) { return rotation(c, false); });
  answer("RotMatrixYXZ", [rotation](const import_call& c) { return rotation(c, true); });
  // A matrix times an axis rotation: certain only where both sides agree.
  auto about = [mx](const import_call& c, const mat3 r) {
    mat3 a, left, right;
    mx.get(c.args[1], a);
    // Comparing both products also accepts a matrix that merely commutes with r, such as one
    // already turned a quarter about the same axis.
    product(r, a, left);
    product(a, r, right);
    if (!std::equal(&left[0][0], &left[0][0] + 9, &right[0][0]))
      ADD_FAILURE() << refuse(c, "the matrix is no multiple of the identity, and the product "
                                 "from the left and from the right differ")
                           ;
    // The left product is stored even after a refusal, so the routine under test carries on with
    // it.
    mx.put(c.args[1], left);
    return c.args[1];
  };
  answer("RotMatrixX", [this, about](const import_call& c) {
    mat3 r;
    rotation_x(int32_t(c.args[0]), r);
    return about(c, r);
  });
  answer("RotMatrixY", [this, about](const import_call& c) {
    mat3 r;
    rotation_y(int32_t(c.args[0]), r);
    return about(c, r);
  });
  answer("RotMatrixZ", [this, about](const import_call& c) {
    mat3 r;
    rotation_z(int32_t(c.args[0]), r);
    return about(c, r);
  });
  answer("rsin", [this](const import_call& c) { return uint32_t(sin_of(int32_t(c.args[0]))); });
  answer("rcos", [this](const import_call& c) { return uint32_t(cos_of(int32_t(c.args[0]))); });
  answer("ratan2", [](const import_call& c) {
    // First word is y, second is x, both cast to signed first: (4096, 0) gives 1024 and (0, -4096)
    // gives 2048.
    return uint32_t(angle_of(std::atan2(double(int32_t(c.args[0])), double(int32_t(c.args[1])))));
  });
  answer("catan", [](const import_call& c) {
    // The argument is a tangent with 4096 as 1, so 4096 gives 512.
    return uint32_t(angle_of(std::atan(int32_t(c.args[0]) / 4096.0)));
  });
  auto normal = [](const import_call& c, const int64_t v[3], int32_t out[3]) {
    int nonzero = 0;
    for (int i = 0; i < 3; ++i) {
      out[i] = v[i] > 0 ? 4096 : v[i] < 0 ? -4096 : 0;
      nonzero += v[i] != 0;
    }
    // Exactly one component may be nonzero: (0, 0, -50) becomes (0, 0, -4096), while the zero
    // vector is refused. The signs in out are stored by the callers either way.
    if (nonzero != 1) ADD_FAILURE() << refuse(c, "a vector along no axis");
  };
  answer("VectorNormal", [mx, normal](const import_call& c) {
    const int64_t v[3] = {mx.s32(c.args[0]), mx.s32(c.args[0] + 4), mx.s32(c.args[0] + 8)};
    int32_t o[3];
    normal(c, v, o);
    for (uint32_t i = 0; i < 3; ++i) mx.put32(c.args[1] + 4 * i, o[i]);
    return 0u;
  });
  answer("VectorNormalS", [mx, normal](const import_call& c) {
    const int64_t v[3] = {mx.s32(c.args[0]), mx.s32(c.args[0] + 4), mx.s32(c.args[0] + 8)};
    int32_t o[3];
    normal(c, v, o);
    // Takes the same 32-bit input as VectorNormal but stores halves, two bytes apart.
    for (uint32_t i = 0; i < 3; ++i) mx.put16(c.args[1] + 2 * i, o[i]);
    return 0u;
  });
}

}  // namespace port_test
