// The synthetic main executable's library: small MIPS stand-ins of the
// console libraries' routines that the compiled code reaches through its
// imports and the interpreter.
#include <cmath>
#include <stdexcept>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {



class assembler {
 public:
  // Bodies go from `first` on, up to `end`.
  assembler(memory_image& image, uint32_t first, uint32_t end)
      : image_(image), next_(first), end_(end) {}

  // Where the next body goes: a routine with labels is assembled there.
  uint32_t next() const { return next_; }
  // Places a routine assembled at next(); returns its address.
  uint32_t place(const code& c) {
    if (c.base() != next_ || !c.complete())
      throw std::logic_error("synthetic executable: a routine not at its place or with an open label");
    return place(c.words());
  }
  // Places a routine assembled at next() and makes `entry` jump to it.
  void serve(uint32_t entry, const code& c) { image_.put_words(entry, {j(place(c)), nop}); }

  // Places a body in the pool and makes `entry` jump to it.
  void serve(uint32_t entry, const std::vector<uint32_t>& body) {
    uint32_t at = place(body);
    image_.put_words(entry, {j(at), nop});
  }
  // Places words in the pool; returns their address.
  uint32_t place(const std::vector<uint32_t>& body) {
    uint32_t at = next_;
    image_.put_words(at, body);
    next_ += 4 * uint32_t(body.size());
    if (next_ > end_) throw std::length_error("synthetic executable: stand-in pool full");
    return at;
  }
  // An entry that runs `body` with its first instruction in the delay slot.
  void serve_with(uint32_t entry, uint32_t target, uint32_t first) {
    image_.put_words(entry, {j(target), first});
  }

 private:
  memory_image& image_;
  uint32_t next_, end_;
};

std::vector<uint32_t> cat(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}


// ---- The geometry library ----

// MATRIX: 3 x 3 i16 (4.12) rows at +0, translation i32 x 3 at +20.
// SVECTOR: 3 x i16; VECTOR: 3 x i32.
constexpr uint32_t kProductStage = kGeomWork;
constexpr uint32_t kRotX = kGeomWork + 0x20, kRotY = kGeomWork + 0x40, kRotZ = kGeomWork + 0x60;
constexpr uint32_t kRotXY = kGeomWork + 0x80;
constexpr int32_t kOne = 4096;

// sin and cos of the angle in `angle` from the sine table whose address
// is in `table` (t0 is used).
std::vector<uint32_t> sin_cos(uint32_t angle, uint32_t table, uint32_t sin_to, uint32_t cos_to) {
  return {andi(t0, angle, 0xFFF), sll(t0, t0, 1), addu(t0, t0, table), lh(sin_to, 0, t0),
          addiu(t0, angle, 1024), andi(t0, t0, 0xFFF), sll(t0, t0, 1), addu(t0, t0, table),
          lh(cos_to, 0, t0)};
}

// Writes the rotation about `axis` (0 x, 1 y, 2 z) by the sine in t1 and
// the cosine in t2 to the matrix at `dst` (t8 = 4096 and t9 = -sin are
// set).
std::vector<uint32_t> rotation(int axis, uint32_t dst) {
  std::vector<uint32_t> out = cat({li(t3, dst), {addiu(t8, zero, kOne), subu(t9, zero, t1)}});
  // Rows of registers: zero, one (t8), sin (t1), cos (t2), -sin (t9).
  const uint32_t rows[3][3][3] = {
      {{t8, zero, zero}, {zero, t2, t9}, {zero, t1, t2}},
      {{t2, zero, t1}, {zero, t8, zero}, {t9, zero, t2}},
      {{t2, t9, zero}, {t1, t2, zero}, {zero, zero, t8}}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) out.push_back(sh(rows[axis][i][k], 6 * i + 2 * k, t3));
  return out;
}

// The product of two matrices into a third (a0 x a1 -> a2; a2 may be
// either): each entry the sum of three 4.12 products, shifted by 12.
code matrix_product(uint32_t at) {
  code c(at);
  c << li(t9, kProductStage) << move(t8, zero);
  c.label("row") << move(t7, zero);
  c.label("column") << addu(t0, a0, t8) << addu(t1, a1, t7) << lh(t2, 0, t0) << lh(t3, 0, t1)
                    << mult(t2, t3) << mflo(t4) << lh(t2, 2, t0) << lh(t3, 6, t1) << mult(t2, t3)
                    << mflo(t5) << addu(t4, t4, t5) << lh(t2, 4, t0) << lh(t3, 12, t1)
                    << mult(t2, t3) << mflo(t5) << addu(t4, t4, t5) << sra(t4, t4, 12)
                    << addu(t6, t9, t8) << addu(t6, t6, t7) << sh(t4, 0, t6) << addiu(t7, t7, 2)
                    << slti(t5, t7, 6);
  c.to(bne(t5, zero, 0), "column") << nop << addiu(t8, t8, 6) << slti(t5, t8, 18);
  c.to(bne(t5, zero, 0), "row") << nop << move(t8, zero);
  c.label("copy") << addu(t0, t9, t8) << lh(t1, 0, t0) << addu(t0, a2, t8) << sh(t1, 0, t0)
                  << addiu(t8, t8, 2) << slti(t5, t8, 18);
  c.to(bne(t5, zero, 0), "copy") << nop << jr(ra) << move(v0, a2);
  return c;
}

// RotMatrix (angles, matrix) and RotMatrixYXZ: the rotations about x, y
// and z built from the three angles and multiplied in the routine's order
// (Rx Ry Rz, or Ry Rx Rz); the translation is left.
code rotation_of_angles(uint32_t at, uint32_t product, bool yxz) {
  code c(at);
  c << addiu(sp, sp, -24) << sw(ra, 16, sp) << sw(a1, 20, sp) << li(t7, kSineTable);
  const uint32_t dst[3] = {kRotX, kRotY, kRotZ};
  for (int axis = 0; axis < 3; ++axis)
    c << lh(t6, 2 * axis, a0) << sin_cos(t6, t7, t1, t2) << rotation(axis, dst[axis]);
  c << li(a0, yxz ? kRotY : kRotX) << li(a1, yxz ? kRotX : kRotY) << li(a2, kRotXY) << jal(product)
    << nop << li(a0, kRotXY) << li(a1, kRotZ) << lw(a2, 20, sp) << jal(product) << nop
    << lw(ra, 16, sp) << lw(v0, 20, sp) << jr(ra) << addiu(sp, sp, 24);
  return c;
}

// A matrix times a vector, each row's sum shifted by 12: the vector's
// components loaded by `load` at `step` bytes, the results stored by
// `store` at `out_step` bytes (all read before any is written).
code matrix_apply(uint32_t at, uint32_t (*load)(uint32_t, int32_t, uint32_t), int32_t step,
                  uint32_t (*store)(uint32_t, int32_t, uint32_t), int32_t out_step) {
  code c(at);
  c << load(t0, 0, a1) << load(t1, step, a1) << load(t2, 2 * step, a1);
  const uint32_t result[3] = {t6, t7, t8};
  for (int i = 0; i < 3; ++i)
    c << lh(t3, 6 * i, a0) << mult(t3, t0) << mflo(t4) << lh(t3, 6 * i + 2, a0) << mult(t3, t1)
      << mflo(t5) << addu(t4, t4, t5) << lh(t3, 6 * i + 4, a0) << mult(t3, t2) << mflo(t5)
      << addu(t4, t4, t5) << sra(result[i], t4, 12);
  c << store(t6, 0, a2) << store(t7, out_step, a2) << store(t8, 2 * out_step, a2) << jr(ra)
    << move(v0, a2);
  return c;
}

// ApplyMatrixLV: the same for a vector of 32-bit components, each product
// taken whole (64 bits) and shifted by 12 before the row's sum.
code matrix_apply_long(uint32_t at) {
  code c(at);
  c << lw(t0, 0, a1) << lw(t1, 4, a1) << lw(t2, 8, a1);
  const uint32_t component[3] = {t0, t1, t2}, result[3] = {t6, t7, t8};
  for (int i = 0; i < 3; ++i) {
    c << move(result[i], zero);
    for (int k = 0; k < 3; ++k)
      c << lh(t3, 6 * i + 2 * k, a0) << mult(t3, component[k]) << mflo(t5) << srl(t5, t5, 12)
        << mfhi(t9) << sll(t9, t9, 20) << or_(t5, t5, t9) << addu(result[i], result[i], t5);
  }
  c << sw(t6, 0, a2) << sw(t7, 4, a2) << sw(t8, 8, a2) << jr(ra) << move(v0, a2);
  return c;
}

void add_geometry(memory_image& image) {
  assembler g(image, kGeomBodies, kGeomBodiesEnd);
  const uint32_t product = g.place(matrix_product(g.next()));
  // MulMatrix0 (a, b, out) and MulMatrix (a, b): a = a x b.
  g.serve(0x8007A8A8, [&] {
    code c(g.next());
    c << j(product) << nop;
    return c;
  }());
  g.serve(0x8007AB18, [&] {
    code c(g.next());
    c << j(product) << move(a2, a0);
    return c;
  }());
  g.serve(0x8007B5A8, rotation_of_angles(g.next(), product, false));
  g.serve(0x8007B838, rotation_of_angles(g.next(), product, true));
  // RotMatrixY (angle, matrix): the matrix turned about y (Ry x matrix).
  g.serve(0x8007BC68, [&] {
    code c(g.next());
    c << addiu(sp, sp, -24) << sw(ra, 16, sp) << sw(a1, 20, sp) << li(t7, kSineTable)
      << sin_cos(a0, t7, t1, t2) << rotation(1, kRotY) << li(a0, kRotY) << lw(a1, 20, sp)
      << move(a2, a1) << jal(product) << nop << lw(ra, 16, sp) << lw(v0, 20, sp) << jr(ra)
      << addiu(sp, sp, 24);
    return c;
  }());
  // TransposeMatrix (matrix, out).
  g.serve(0x8007B568, [&] {
    code c(g.next());
    const uint32_t regs[9] = {t0, t1, t2, t3, t4, t5, t6, t7, t8};
    for (int k = 0; k < 9; ++k) c << lh(regs[k], 2 * k, a0);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) c << sh(regs[3 * k + i], 6 * i + 2 * k, a1);
    c << jr(ra) << move(v0, a1);
    return c;
  }());
  // ApplyMatrix (matrix, SVECTOR, VECTOR), ApplyMatrixSV (matrix, SVECTOR,
  // SVECTOR), ApplyMatrixLV (matrix, VECTOR, VECTOR).
  g.serve(0x8007AD38, matrix_apply(g.next(), lh, 2, sw, 4));
  g.serve(0x8007AD88, matrix_apply(g.next(), lh, 2, sh, 2));
  g.serve(0x8007A9B8, matrix_apply_long(g.next()));
  // ScaleMatrix (matrix, VECTOR): column k scaled by component k.
  g.serve(0x8007ADE8, [&] {
    code c(g.next());
    c << lw(t0, 0, a1) << lw(t1, 4, a1) << lw(t2, 8, a1);
    const uint32_t factor[3] = {t0, t1, t2};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k)
        c << lh(t3, 6 * i + 2 * k, a0) << mult(t3, factor[k]) << mflo(t3) << sra(t3, t3, 12)
          << sh(t3, 6 * i + 2 * k, a0);
    c << jr(ra) << move(v0, a0);
    return c;
  }());
  // ratan2 (y, x): the angle of (x, y), -2048..2048, from the table of
  // arctangents by the smaller component's ratio to the larger.
  g.serve(0x8007BFA8, [&] {
    code c(g.next());
    c << sra(t9, a0, 31) << xor_(t2, a0, t9) << subu(t2, t2, t9) << sra(t9, a1, 31)
      << xor_(t3, a1, t9) << subu(t3, t3, t9) << or_(t4, t2, t3);
    c.to(beq(t4, zero, 0), "zero") << nop << lui(t5, 0x0010);
    c.label("shrink") << sltu(t6, t2, t5);
    c.to(beq(t6, zero, 0), "halve") << sltu(t6, t3, t5);
    c.to(bne(t6, zero, 0), "ready") << nop;
    c.label("halve") << srl(t2, t2, 1);
    c.to(beq(zero, zero, 0), "shrink") << srl(t3, t3, 1);
    c.label("ready") << li(t8, kAtanTable) << sltu(t6, t3, t2);
    c.to(bne(t6, zero, 0), "steep") << nop << sll(t7, t2, 10) << divu(t7, t3) << mflo(t7)
                                     << sll(t7, t7, 1) << addu(t7, t7, t8);
    c.to(beq(zero, zero, 0), "sides") << lh(v0, 0, t7);
    c.label("steep") << sll(t7, t3, 10) << divu(t7, t2) << mflo(t7) << sll(t7, t7, 1)
                     << addu(t7, t7, t8) << lh(t7, 0, t7) << addiu(v0, zero, 1024)
                     << subu(v0, v0, t7);
    c.label("sides");
    c.to(bgez(a1, 0), "above") << addiu(t8, zero, 2048) << subu(v0, t8, v0);
    c.label("above");
    c.to(bgez(a0, 0), "done") << nop << subu(v0, zero, v0);
    c.label("done") << jr(ra) << nop;
    c.label("zero") << jr(ra) << move(v0, zero);
    return c;
  }());
  // catan (t): the angle, -1024..1024, whose tangent is t (4096 = 1.0),
  // from the same table: by |t| / 4 up to 1.0, beyond it a quarter turn
  // less the angle of the inverse tangent.
  g.serve(0x8007A414, [&] {
    code c(g.next());
    c << sra(t9, a0, 31) << xor_(t2, a0, t9) << subu(t2, t2, t9) << li(t8, kAtanTable)
      << sltiu(t6, t2, 4097);
    c.to(beq(t6, zero, 0), "inverse") << srl(t7, t2, 2);
    c.to(beq(zero, zero, 0), "look") << addiu(t5, zero, 0);
    c.label("inverse") << lui(t5, 0x0040) << divu(t5, t2) << mflo(t7) << addiu(t5, zero, 1024);
    c.label("look") << sll(t7, t7, 1) << addu(t7, t7, t8) << lh(v0, 0, t7);
    c.to(beq(t5, zero, 0), "sign") << nop << subu(v0, t5, v0);
    c.label("sign");
    c.to(bgez(a0, 0), "done") << nop << subu(v0, zero, v0);
    c.label("done") << jr(ra) << nop;
    return c;
  }());
  // VectorNormalS (VECTOR, SVECTOR): the vector scaled to length 4096
  // (halved first until every component is below 16384, so the squares'
  // sum fits a word; a zero vector gives zeros); returns that sum.
  g.serve(0x8007A694, [&] {
    code c(g.next());
    const uint32_t comp[3] = {t0, t1, t2};
    c << addiu(sp, sp, -40) << sw(ra, 16, sp) << sw(a1, 20, sp) << lw(t0, 0, a0) << lw(t1, 4, a0)
      << lw(t2, 8, a0);
    c.label("shrink") << li(t7, 0x4000);
    for (uint32_t r : comp) {  // |r| < 16384, else halve all three
      c << sra(t9, r, 31) << xor_(t3, r, t9) << subu(t3, t3, t9) << sltu(t8, t3, t7);
      c.to(beq(t8, zero, 0), "halve") << nop;
    }
    c.to(beq(zero, zero, 0), "ready") << nop;
    c.label("halve") << sra(t0, t0, 1) << sra(t1, t1, 1);
    c.to(beq(zero, zero, 0), "shrink") << sra(t2, t2, 1);
    c.label("ready") << sw(t0, 24, sp) << sw(t1, 28, sp) << sw(t2, 32, sp) << mult(t0, t0)
                     << mflo(t3) << mult(t1, t1) << mflo(t4) << addu(t3, t3, t4) << mult(t2, t2)
                     << mflo(t4) << addu(a0, t3, t4) << sw(a0, 36, sp) << jal(0x8007A578) << nop
                     << lw(a1, 20, sp);
    c.to(beq(v0, zero, 0), "zero") << nop;
    for (uint32_t k = 0; k < 3; ++k)
      c << lw(t0, int32_t(24 + 4 * k), sp) << sll(t0, t0, 12) << div(t0, v0) << mflo(t0)
        << sh(t0, int32_t(2 * k), a1);
    c.to(beq(zero, zero, 0), "done") << nop;
    c.label("zero") << sh(zero, 0, a1) << sh(zero, 2, a1) << sh(zero, 4, a1);
    c.label("done") << lw(v0, 36, sp) << lw(ra, 16, sp) << jr(ra) << addiu(sp, sp, 40);
    return c;
  }());
  for (int i = 0; i <= 1024; ++i)
    image.put16(kAtanTable + 2 * uint32_t(i),
                uint16_t(std::lround(std::atan(i / 1024.0) * 2048.0 / M_PI)));
  // SetGeomOffset (x, y) and SetGeomScreen (h): the projection's centre
  // and distance in the geometry engine.
  g.serve(0x8007B118, [&] {
    code c(g.next());
    c << sll(t0, a0, 16) << ctc2(t0, 24) << sll(t1, a1, 16) << ctc2(t1, 25) << jr(ra)
      << move(v0, zero);
    return c;
  }());
  g.serve(0x8007B138, [&] {
    code c(g.next());
    c << ctc2(a0, 26) << jr(ra) << move(v0, zero);
    return c;
  }());
}

}  // namespace

// SetDefDrawEnv (env, x, y, w, h): clip and offset, no texture window,
// page 0, dithered, no clear.
std::vector<uint32_t> set_def_draw_env_body() {
  using namespace mips_asm;
  return std::vector<uint32_t>{sh(a1, 0, a0), sh(a2, 2, a0), sh(a3, 4, a0), lw(t0, 16, sp),
                       sh(t0, 6, a0), sh(a1, 8, a0), sh(a2, 10, a0), sw(zero, 12, a0),
                       sw(zero, 16, a0), sh(zero, 20, a0), addiu(t1, zero, 1), sb(t1, 22, a0),
                       sb(zero, 23, a0), sb(zero, 24, a0), sb(zero, 25, a0), sb(zero, 26, a0),
                       sb(zero, 27, a0), jr(ra), move(v0, a0)};
}

// The drawing environment's packet builder (packet area, env), run by
// PutDrawEnv: drawing area corners, offset, drawing mode (page, dither,
// drawing to the display), no texture window; then, when the
// environment asks for a cleared background, the fill of its clip
// rectangle in the background colour.
std::vector<uint32_t> draw_env_builder_body() {
  using namespace mips_asm;
  return cat({{lh(t0, 0, a1), lh(t1, 2, a1), andi(t2, t0, 0x3FF), andi(t3, t1, 0x3FF),
                            sll(t3, t3, 10), or_(t2, t2, t3), lui(t4, 0xE300), or_(t2, t2, t4),
                            sw(t2, 4, a0), lh(t5, 4, a1), lh(t6, 6, a1), addu(t5, t0, t5),
                            addiu(t5, t5, -1), addu(t6, t1, t6), addiu(t6, t6, -1),
                            andi(t5, t5, 0x3FF), andi(t6, t6, 0x3FF), sll(t6, t6, 10),
                            or_(t5, t5, t6), lui(t4, 0xE400), or_(t5, t5, t4), sw(t5, 8, a0),
                            lh(t0, 8, a1), lh(t1, 10, a1), andi(t0, t0, 0x7FF),
                            andi(t1, t1, 0x7FF), sll(t1, t1, 11), or_(t0, t0, t1),
                            lui(t4, 0xE500), or_(t0, t0, t4), sw(t0, 12, a0), lhu(t0, 20, a1),
                            andi(t0, t0, 0x9FF), lbu(t1, 22, a1), beq(t1, zero, 2), nop,
                            ori(t0, t0, 0x200), lbu(t1, 23, a1), beq(t1, zero, 2), nop,
                            ori(t0, t0, 0x400), lui(t4, 0xE100), or_(t0, t0, t4), sw(t0, 16, a0),
                            lui(t4, 0xE200), sw(t4, 20, a0), lbu(t1, 24, a1), beq(t1, zero, 25),
                            nop, lbu(t0, 25, a1), lbu(t2, 26, a1), sll(t2, t2, 8), or_(t0, t0, t2),
                            lbu(t2, 27, a1), sll(t2, t2, 16), or_(t0, t0, t2), lui(t4, 0x0200),
                            or_(t0, t0, t4), sw(t0, 24, a0), lhu(t0, 0, a1), lhu(t2, 2, a1),
                            sll(t2, t2, 16), or_(t0, t0, t2), sw(t0, 28, a0), lhu(t0, 4, a1),
                            lhu(t2, 6, a1), sll(t2, t2, 16), or_(t0, t0, t2), sw(t0, 32, a0),
                            lui(t4, 0x0800), sw(t4, 0, a0), jr(ra), move(v0, a0),
                            lui(t4, 0x0500), sw(t4, 0, a0), jr(ra), move(v0, a0)}});
}

void add_library(memory_image& image) {
  assembler a(image, kBodies, kVagNext);
  const std::vector<uint32_t> ret0 = {jr(ra), move(v0, zero)};
  // Every import the host does not serve returns 0 unless given a body
  // below (a later body takes the entry over).
  const uint32_t kReturnZero = a.place(ret0);
  for (uint32_t entry :
       {0x80017734u, 0x8001782Cu, 0x80069994u, 0x8006A724u, 0x8006A920u, 0x8006A9B4u,
        0x8006B464u, 0x8006B488u, 0x8006B594u, 0x8006B624u, 0x8006B664u, 0x8006DC94u,
        0x8006E300u, 0x8006E338u, 0x8006E48Cu, 0x8006E8B4u, 0x8006E904u, 0x8006EC6Cu,
        0x80070114u, 0x8007013Cu, 0x80070168u, 0x80070264u, 0x8007043Cu, 0x80070634u,
        0x80070694u, 0x80070974u, 0x80070DD8u, 0x80071220u, 0x80071F48u, 0x80071FE0u,
        0x800721C4u, 0x80075AA4u, 0x80075AB8u, 0x80075AC8u, 0x80075AF8u, 0x80075F30u,
        0x80076634u, 0x800768ACu, 0x80077748u, 0x8007A1CCu, 0x8007A230u, 0x8007A414u,
        0x8007A694u, 0x8007A6A8u, 0x8007A8A8u, 0x8007A9B8u, 0x8007AB18u, 0x8007AD38u,
        0x8007AD88u, 0x8007ADE8u, 0x8007AF18u, 0x8007AF48u, 0x8007AF78u, 0x8007AFA8u,
        0x8007B0D8u, 0x8007B0F8u, 0x8007B118u, 0x8007B138u, 0x8007B24Cu, 0x8007B46Cu,
        0x8007B4C4u, 0x8007B538u, 0x8007B568u, 0x8007B5A8u, 0x8007B838u, 0x8007BC68u,
        0x8007BFA8u, 0x80065384u, 0x80065E08u})
    a.serve_with(entry, kReturnZero, nop);

  // func_800177CC (first, last): zeroes the words first..last.
  a.serve(0x800177CC, {sltu(t0, a1, a0), bne(t0, zero, 4), nop, sw(zero, 0, a0),
                       beq(zero, zero, -5), addiu(a0, a0, 4), jr(ra), move(v0, zero)});
  // Word copies (source, destination, count): func_80017684 counts words,
  // func_800176A4 16-byte blocks, func_800176DC 32-byte blocks.
  const uint32_t copy_words =
      a.place({blez(a2, 7), nop, lw(t0, 0, a0), addiu(a0, a0, 4), sw(t0, 0, a1),
               addiu(a2, a2, -1), bne(a2, zero, -5), addiu(a1, a1, 4), jr(ra), move(v0, zero)});
  a.serve_with(0x80017684, copy_words, nop);
  a.serve_with(0x800176A4, copy_words, sll(a2, a2, 2));
  a.serve_with(0x800176DC, copy_words, sll(a2, a2, 3));
  // memcpy (destination, source, bytes): the destination.
  a.serve(0x8007FE40, {move(v0, a0), blez(a2, 7), nop, lbu(t0, 0, a1), addiu(a1, a1, 1),
                       sb(t0, 0, a0), addiu(a2, a2, -1), bne(a2, zero, -5), addiu(a0, a0, 1),
                       jr(ra), nop});
  // SetDefDrawEnv and the drawing environment's packet builder, as the
  // boot executable has them too.
  a.serve(0x8007C384, set_def_draw_env_body());
  a.serve(0x8007E1A8, draw_env_builder_body());
  // SetDefDispEnv (env, x, y, w, h): the display rectangle, 15-bit colour.
  a.serve(0x8007C43C, {sh(a1, 0, a0), sh(a2, 2, a0), sh(a3, 4, a0), lw(t0, 16, sp),
                       sh(t0, 6, a0), sw(zero, 8, a0), sw(zero, 12, a0), sb(zero, 16, a0),
                       sb(zero, 17, a0), jr(ra), move(v0, a0)});
  // GetTPage (depth, rate, x, y) and GetClut (x, y).
  a.serve(0x8007C478, {andi(a0, a0, 3), sll(v0, a0, 7), andi(a1, a1, 3), sll(a1, a1, 5),
                       or_(v0, v0, a1), andi(t0, a3, 0x100), srl(t0, t0, 4), or_(v0, v0, t0),
                       andi(t0, a2, 0x3FF), srl(t0, t0, 6), or_(v0, v0, t0),
                       andi(t0, a3, 0x200), sll(t0, t0, 2), jr(ra), or_(v0, v0, t0)});
  a.serve(0x8007C4B4, {sll(v0, a1, 6), srl(t0, a0, 4), andi(t0, t0, 0x3F), or_(v0, v0, t0),
                       jr(ra), andi(v0, v0, 0xFFFF)});
  // AddPrim (entry, packet): the packet takes the entry's link, the entry
  // the packet's address.
  a.serve(0x8007C5A4, cat({{lw(t0, 0, a0), lw(t1, 0, a1)}, li(t2, 0x00FFFFFF),
                           {lui(t4, 0xFF00), and_(t3, t0, t2), and_(t1, t1, t4),
                            or_(t1, t1, t3), sw(t1, 0, a1), and_(t0, t0, t4), and_(t5, a1, t2),
                            or_(t0, t0, t5), sw(t0, 0, a0), jr(ra), nop}}));
  // SetDrawMode (packet, dfe, dtd, page, window): a two-word packet.
  a.serve(0x8007DF38, cat({{lw(t0, 0, a0)}, li(t1, 0x00FFFFFF),
                           {and_(t0, t0, t1), lui(t1, 0x0200), or_(t0, t0, t1), sw(t0, 0, a0),
                            andi(t0, a3, 0x9FF), lui(t1, 0xE100), or_(t0, t0, t1),
                            beq(a2, zero, 2), nop, ori(t0, t0, 0x200), beq(a1, zero, 2), nop,
                            ori(t0, t0, 0x400), sw(t0, 4, a0), lui(t1, 0xE200), sw(t1, 8, a0),
                            jr(ra), nop}}));
  // SetDrawArea (packet, rect): the two corner packets.
  a.serve(0x8007DE44, cat({{lw(t0, 0, a0)}, li(t1, 0x00FFFFFF),
                           {and_(t0, t0, t1), lui(t1, 0x0200), or_(t0, t0, t1), sw(t0, 0, a0),
                            lh(t2, 0, a1), lh(t3, 2, a1), andi(t4, t2, 0x3FF),
                            andi(t5, t3, 0x3FF), sll(t5, t5, 10), or_(t4, t4, t5),
                            lui(t6, 0xE300), or_(t4, t4, t6), sw(t4, 4, a0), lh(t6, 4, a1),
                            addu(t2, t2, t6), addiu(t2, t2, -1), lh(t6, 6, a1),
                            addu(t3, t3, t6), addiu(t3, t3, -1), andi(t4, t2, 0x3FF),
                            andi(t5, t3, 0x3FF), sll(t5, t5, 10), or_(t4, t4, t5),
                            lui(t6, 0xE400), or_(t4, t4, t6), sw(t4, 8, a0), jr(ra), nop}}));
  // rsin and rcos (angle in 4096ths of a turn) from a 4096-entry table.
  const uint32_t sine = a.place(cat({{andi(a0, a0, 0xFFF), sll(a0, a0, 1)},
                                     li(t0, kSineTable),
                                     {addu(t0, t0, a0), jr(ra), lh(v0, 0, t0)}}));
  a.serve_with(0x8007A060, sine, nop);
  a.serve_with(0x8007A12C, sine, addiu(a0, a0, 1024));
  for (int i = 0; i < 4096; ++i)
    image.put16(kSineTable + 2 * uint32_t(i),
                uint16_t(int16_t(std::lround(4096.0 * std::sin(2.0 * M_PI * i / 4096.0)))));
  // rand: the console library's generator.
  a.serve(0x8007FE50, cat({li(t0, kRandSeed), {lw(t1, 0, t0)}, li(t2, 1103515245),
                           {multu(t1, t2), mflo(t1), addiu(t1, t1, 12345), sw(t1, 0, t0),
                            srl(v0, t1, 16), jr(ra), andi(v0, v0, 0x7FFF)}}));
  image.put32(kRandSeed, 1);
  // SquareRoot0 (n): the integer square root.
  a.serve(0x8007A578, {move(v0, zero), lui(t0, 0x4000), sltu(t1, a0, t0), beq(t1, zero, 3), nop,
                       beq(zero, zero, -4), srl(t0, t0, 2), beq(t0, zero, 9), nop,
                       addu(t2, v0, t0), sltu(t1, a0, t2), bne(t1, zero, 3), srl(v0, v0, 1),
                       subu(a0, a0, t2), addu(v0, v0, t0), beq(zero, zero, -9),
                       srl(t0, t0, 2), jr(ra), nop});
  // The sound library, as far as the effects and the CD audio need it.
  // SsSetSerialAttr (0, 0, on): CD audio into the mix, or not.
  a.serve(0x8006E48C, cat({li(t0, kSpuRegisters),
                           {lhu(t1, 0x1AA, t0), srl(t1, t1, 1), sll(t1, t1, 1), andi(a2, a2, 1),
                            or_(t1, t1, a2), sh(t1, 0x1AA, t0), jr(ra), move(v0, zero)}}));
  // SsSetSerialVol (0, left, right): the CD audio volumes, 0-127.
  a.serve(0x80070168, cat({li(t0, kSpuRegisters),
                           {sll(a1, a1, 8), sh(a1, 0x1B0, t0), sll(a2, a2, 8), sh(a2, 0x1B2, t0),
                            jr(ra), move(v0, zero)}}));
  // SsStart: the sound processor on and unmuted (the CD audio bit kept) at
  // full main volume.
  a.serve(0x8006EC6C, cat({li(t0, kSpuRegisters),
                           {lhu(t1, 0x1AA, t0), ori(t1, t1, 0xC000), sh(t1, 0x1AA, t0), ori(t1, zero, 0x3FFF),
                            sh(t1, 0x180, t0), sh(t1, 0x182, t0), jr(ra), move(v0, zero)}}));
  // SsVabOpenHeadSticky (header, bank, sound address): handle 0; the
  // waveforms start at the address.
  a.serve(0x80075F30, cat({li(t0, kVagBase), {sw(a2, 0, t0)}, li(t0, kVagNext),
                           {sw(a2, 0, t0), jr(ra), move(v0, zero)}}));
  // SsVabTransBodyPartly (data, bytes, handle): the part into sound memory
  // through the transfer port; the body is whole after each part.
  a.serve(0x80076634, cat({li(t0, kVagNext), {lw(t1, 0, t0)}, li(t2, kSpuRegisters),
                           {srl(t3, t1, 3), sh(t3, 0x1A6, t2), addu(t4, t1, a1), sw(t4, 0, t0),
                            srl(t5, a1, 1), lhu(t6, 0, a0), addiu(a0, a0, 2), sh(t6, 0x1A8, t2),
                            addiu(t5, t5, -1), bne(t5, zero, -5), nop, jr(ra), move(v0, a2)}}));
  // SsUtGetVagAddr (handle, waveform): the bank's first waveform.
  a.serve(0x80070DD8, cat({li(t0, kVagBase), {lw(v0, 0, t0), jr(ra), nop}}));
  // SpuSetKeyOnWithAttr (attributes): the lowest voice of the mask gets the
  // volumes, pitch, waveform address and envelope, then the mask's voices
  // are keyed on.
  a.serve(0x8006A9B4, cat({{lw(t1, 0, a0), move(t2, zero), andi(t3, t1, 1), bne(t3, zero, 4), nop,
                            srl(t1, t1, 1), beq(zero, zero, -5), addiu(t2, t2, 1), sll(t2, t2, 4)},
                           li(t0, kSpuRegisters),
                           {addu(t4, t0, t2), lh(t5, 8, a0), sh(t5, 0, t4), lh(t5, 10, a0),
                            sh(t5, 2, t4), lhu(t5, 20, a0), sh(t5, 4, t4), lw(t5, 28, a0),
                            srl(t5, t5, 3), sh(t5, 6, t4), lhu(t5, 58, a0), sh(t5, 8, t4),
                            lhu(t5, 60, a0), sh(t5, 10, t4), lw(t1, 0, a0), sh(t1, 0x188, t0),
                            srl(t1, t1, 16), sh(t1, 0x18A, t0), jr(ra), move(v0, zero)}}));
  // CdIntToPos (sector, position): minute, second and frame in BCD of
  // sector + 150. CdPosToInt (position): the sector.
  auto bcd = [](uint32_t from, int offset) -> std::vector<uint32_t> {
    return {divu(from, t9), mflo(t4), mfhi(t5), sll(t4, t4, 4), or_(t4, t4, t5),
            sb(t4, offset, a1)};
  };
  a.serve(0x80077E88, cat({{addiu(a0, a0, 150)}, li(t9, 4500),
                           {divu(a0, t9), mflo(t0), mfhi(t1)}, li(t9, 75),
                           {divu(t1, t9), mflo(t2), mfhi(t3)}, li(t9, 10), bcd(t0, 0),
                           bcd(t2, 1), bcd(t3, 2), {jr(ra), move(v0, a1)}}));
  auto from_bcd = [](int offset, uint32_t to) -> std::vector<uint32_t> {
    return {lbu(t0, offset, a0), srl(t1, t0, 4), andi(t0, t0, 15), multu(t1, t9), mflo(t1),
            addu(to, t1, t0)};
  };
  a.serve(0x80077F8C, cat({li(t9, 10), from_bcd(0, t2), from_bcd(1, t3), from_bcd(2, t4),
                           li(t9, 60), {multu(t2, t9), mflo(t2), addu(t2, t2, t3)}, li(t9, 75),
                           {multu(t2, t9), mflo(t2), addu(v0, t2, t4), jr(ra),
                            addiu(v0, v0, -150)}}));

  // func_80077748 (0), which system start-up calls right after it sets the
  // environment hold. On the game's disc the hold is cleared by stage 1's
  // opening, which plays before the title; this disc has no opening, so
  // its stand-in clears the hold, leaving what the opening would: the root
  // loop puts both buffers' environments every frame, and the title's
  // windows (which clip their texts to the buffer drawn) show them on
  // every frame.
  a.serve(0x80077748, {lui(t0, (kEnvHold + 0x8000) >> 16), sb(zero, int32_t(kEnvHold & 0xFFFF), t0),
                       jr(ra), move(v0, zero)});

  add_geometry(image);
}

}  // namespace synthetic::build
