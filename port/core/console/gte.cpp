// The geometry engine: register file, coprocessor moves, the arithmetic
// steps the commands share, and the 22 commands.
//
// All arithmetic is done in 64 bits and shifted arithmetically; a MAC
// register keeps the low 32 bits of its shifted sum, and IR saturation and
// its flags work from that 32-bit value. Accumulator overflow is not
// detected, so FLAG bits 30-25, 16 and 15 are never set.
#include "port/core/console/gte.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

gte_register_file g;

// ---- limits --------------------------------------------------------------------

constexpr int32_t kIrMin = -0x8000;  // lower IR limit when lm is clear (0 when set)
constexpr int32_t kIrMax = 0x7FFF;
constexpr int32_t kColourMax = 0xFF;
constexpr int64_t kDepthMax = 0xFFFF;   // SZ3 and OTZ
constexpr int64_t kScreenMin = -0x400;  // SX2 and SY2
constexpr int64_t kScreenMax = 0x3FF;
constexpr int32_t kIr0Max = 0x1000;
constexpr uint32_t kDivideMax = 0x1FFFF;

constexpr int kFractionBits = 12;     // the 4.12 fixed point of the matrices
constexpr int kColourShift = 4;       // MAC to 8-bit colour component
constexpr int kScreenShift = 16;      // 16.16 screen position to pixels
constexpr uint32_t kRgbCodeMask = 0xFF000000;
constexpr uint32_t kHalfMask = 0xFFFF;

// IRGB/ORGB: three 5-bit components; IRn = component << 7.
constexpr uint32_t kIrgbMask = 0x7FFF;
constexpr uint32_t kIrgbComponentMask = 0x1F;
constexpr int kIrgbComponentBits = 5;
constexpr int kIrgbScale = 7;

constexpr uint32_t kFlagIr[3] = {kGteFlagIr1, kGteFlagIr2, kGteFlagIr3};
constexpr uint32_t kFlagColour[3] = {kGteFlagColourR, kGteFlagColourG, kGteFlagColourB};

// ---- the divide's reciprocal table ----------------------------------------------

constexpr uint32_t kReciprocalBase = 0x100;
constexpr uint32_t kReciprocalBias = 0x101;

constexpr std::array<uint8_t, kGteReciprocalEntries> make_reciprocal_table() {
  std::array<uint8_t, kGteReciprocalEntries> t{};
  for (int i = 0; i < kGteReciprocalEntries; ++i) {
    int32_t e = static_cast<int32_t>(((0x40000u / (i + kReciprocalBase) + 1) >> 1) - kReciprocalBias);
    t[i] = static_cast<uint8_t>(e < 0 ? 0 : e);
  }
  return t;
}
// Built by the compiler, so it is ready before the first divide and never
// rebuilt.
constexpr std::array<uint8_t, kGteReciprocalEntries> kReciprocal = make_reciprocal_table();

// H / SZ3 for H < 2 * SZ3 (so SZ3 > 0): normalise SZ3 to 0x8000..0xFFFF,
// seed the reciprocal from the table, refine it with one Newton-Raphson step
// and multiply.
inline uint32_t divide_in_range(uint32_t h, uint32_t sz3) {
  int z = __builtin_clz(sz3) - 16;  // sz3 is 1..0xFFFF here: no zero case
  uint32_t d = sz3 << z;
  uint32_t u = kReciprocal[(d - 0x7FC0) >> 7] + kReciprocalBias;
  d = (0x2000080 - d * u) >> 8;
  d = (u * d + 0x80) >> 8;
  uint64_t n = ((static_cast<uint64_t>(h) << z) * d + 0x8000) >> 16;
  return n > kDivideMax ? kDivideMax : static_cast<uint32_t>(n);
}

// ---- register access helpers ------------------------------------------------------

inline int32_t lo16(uint32_t w) { return static_cast<int16_t>(w & kHalfMask); }
inline int32_t hi16(uint32_t w) { return static_cast<int16_t>(w >> 16); }
inline uint32_t pack16(int32_t lo, int32_t hi) {
  return (static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & kHalfMask);
}
// v << 12 on a signed value, without relying on signed left shifts.
inline int64_t shl12(int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) << kFractionBits); }
inline int64_t ctrl32(uint32_t n) { return static_cast<int32_t>(g.control[n]); }

struct mat3 {
  int32_t e[3][3];
};
struct vec3 {
  int32_t c[3];
};
struct vec64 {
  int64_t c[3];
};

// A matrix from its five control registers.
inline mat3 load_matrix(uint32_t first) {
  const uint32_t* r = &g.control[first];
  return {{{lo16(r[0]), hi16(r[0]), lo16(r[1])},
           {hi16(r[1]), lo16(r[2]), hi16(r[2])},
           {lo16(r[3]), hi16(r[3]), lo16(r[4])}}};
}
inline vec3 load_input_vector(uint32_t k) {
  uint32_t xy = g.data[kGteVxy0 + 2 * k];
  return {{lo16(xy), hi16(xy), lo16(g.data[kGteVz0 + 2 * k])}};
}
inline vec3 load_ir_vector() {
  return {{lo16(g.data[kGteIr1]), lo16(g.data[kGteIr2]), lo16(g.data[kGteIr3])}};
}
// A 32-bit translation-like vector: three consecutive control registers.
inline vec64 load_control_vector(uint32_t first) {
  return {{ctrl32(first), ctrl32(first + 1), ctrl32(first + 2)}};
}
inline int64_t dot_row(const mat3& m, int row, const vec3& v) {
  return static_cast<int64_t>(m.e[row][0]) * v.c[0] + static_cast<int64_t>(m.e[row][1]) * v.c[1] +
         static_cast<int64_t>(m.e[row][2]) * v.c[2];
}
inline int32_t colour_component(uint32_t rgb, int n) { return (rgb >> (8 * n)) & kColourMax; }

// ---- shared steps -----------------------------------------------------------------
//
// A command gathers its FLAG bits in a local word and stores FLAG once at the
// end; the steps take that word by reference.

// Limits v to low..high, setting flag_bit in the command's FLAG word when it
// had to.
inline int64_t limit(int64_t v, int64_t low, int64_t high, uint32_t flag_bit, uint32_t& flag) {
  if (v < low) {
    flag |= flag_bit;
    return low;
  }
  if (v > high) {
    flag |= flag_bit;
    return high;
  }
  return v;
}

// MACn = low 32 bits of the shifted sum; IRn = MACn limited to
// (lm ? 0 : -0x8000)..0x7FFF, flagging IR1-IR3 saturation. Returns IRn.
inline int32_t saturate_ir(int n, int32_t mac, bool lm, uint32_t& flag) {
  return int32_t(limit(mac, lm ? 0 : kIrMin, kIrMax, kFlagIr[n], flag));
}

// Stores MAC1-3 and IR1-3 from three sums and returns the IR vector.
inline vec3 store_mac_ir3(const vec64& sums, int shift, bool lm, uint32_t& flag) {
  vec3 ir;
  for (int n = 0; n < 3; ++n) {
    int32_t mac = static_cast<int32_t>(sums.c[n] >> shift);
    ir.c[n] = saturate_ir(n, mac, lm, flag);
    g.data[kGteMac1 + n] = static_cast<uint32_t>(mac);
    g.data[kGteIr1 + n] = static_cast<uint32_t>(ir.c[n]);
  }
  return ir;
}

// Limits an intermediate to the IR range with a lower limit of -0x8000 (lm
// does not apply), flagging component n; nothing is stored.
inline int64_t sat16(int n, int64_t v, uint32_t& flag) {
  return limit(v, kIrMin, kIrMax, kFlagIr[n], flag);
}


// Turns three sums into MAC1-3 and IR1-3 and pushes the colour MACn >> 4
// (limited to 0..255) into the colour FIFO with RGBC's code byte.
inline void finish_colour(const vec64& sums, int shift, bool lm, uint32_t& flag) {
  uint32_t rgb = g.data[kGteRgbc] & kRgbCodeMask;
  for (int n = 0; n < 3; ++n) {
    int32_t mac = static_cast<int32_t>(sums.c[n] >> shift);
    g.data[kGteMac1 + n] = static_cast<uint32_t>(mac);
    g.data[kGteIr1 + n] = static_cast<uint32_t>(saturate_ir(n, mac, lm, flag));
    int64_t c = limit(mac >> kColourShift, 0, kColourMax, kFlagColour[n], flag);
    rgb |= static_cast<uint32_t>(c) << (8 * n);
  }
  g.data[kGteRgb0] = g.data[kGteRgb1];
  g.data[kGteRgb1] = g.data[kGteRgb2];
  g.data[kGteRgb2] = rgb;
}

// Moves the colour P towards the far colour by IR0:
// Sn = Pn + IR0 * sat16(((FCn << 12) - Pn) >> shift), then finishes it.
inline void depth_cue(const vec64& p, int shift, bool lm, uint32_t& flag) {
  int64_t ir0 = lo16(g.data[kGteIr0]);
  vec64 fc = load_control_vector(kGteRfc);
  vec64 s;
  for (int n = 0; n < 3; ++n) s.c[n] = p.c[n] + ir0 * sat16(n, (shl12(fc.c[n]) - p.c[n]) >> shift, flag);
  finish_colour(s, shift, lm, flag);
}

// Light source matrix times input vector k, no translation.
inline vec3 light_step(uint32_t k, int shift, bool lm, uint32_t& flag) {
  mat3 l = load_matrix(kGteLight);
  vec3 v = load_input_vector(k);
  return store_mac_ir3({{dot_row(l, 0, v), dot_row(l, 1, v), dot_row(l, 2, v)}}, shift, lm, flag);
}

// Background colour plus light colour matrix times IR.
inline vec3 colour_step(const vec3& ir, int shift, bool lm, uint32_t& flag) {
  mat3 lc = load_matrix(kGteLightColour);
  vec64 bk = load_control_vector(kGteRbk);
  vec64 s;
  for (int n = 0; n < 3; ++n) s.c[n] = shl12(bk.c[n]) + dot_row(lc, n, ir);
  return store_mac_ir3(s, shift, lm, flag);
}

// (Cn << 4) * IRn for the colour c (RGBC or a FIFO entry).
inline vec64 colour_times_ir(uint32_t c, const vec3& ir) {
  vec64 p;
  for (int n = 0; n < 3; ++n) p.c[n] = static_cast<int64_t>(colour_component(c, n) << kColourShift) * ir.c[n];
  return p;
}

inline vec64 colour_shifted_16(uint32_t c) {
  vec64 p;
  for (int n = 0; n < 3; ++n) p.c[n] = static_cast<int64_t>(colour_component(c, n)) << 16;
  return p;
}

inline vec64 mac_shifted(int shift) {
  vec64 m;
  for (int n = 0; n < 3; ++n) {
    int64_t mac = static_cast<int32_t>(g.data[kGteMac1 + n]);
    m.c[n] = shift ? shl12(mac) : mac;
  }
  return m;
}

// ---- the perspective transform ------------------------------------------------------

// What the engine reads for a transform besides the vector.
struct view {
  mat3 rt;
  vec64 tr;
  uint32_t h;
  int64_t ofx, ofy;
};
inline view load_view() {
  return {load_matrix(kGteRotation), load_control_vector(kGteTrx), g.control[kGteH] & kHalfMask,
          ctrl32(kGteOfx), ctrl32(kGteOfy)};
}

// One transformed vector, before it is stored.
struct projection {
  int32_t mac[3];
  int32_t ir[3];
  uint32_t sz;    // the depth pushed as SZ3
  uint32_t n;     // H / SZ3
  uint32_t sxy;   // the screen point pushed as SXY2
  uint32_t flag;  // the FLAG bits it raised
};

// A transform in three steps, so that RTPT can run each step for its three
// vectors side by side (the divide is a long chain of dependent multiplies).

// Step 1: MAC = (TR << 12 + RT * v) >> shift with IR saturation; the depth is
// the unshifted third sum >> 12, limited to 0..0xFFFF.
inline void project_rows(const view& w, const vec3& v, int shift, bool lm, projection& p) {
  uint32_t flag = 0;
  int64_t s1 = shl12(w.tr.c[0]) + dot_row(w.rt, 0, v);
  int64_t s2 = shl12(w.tr.c[1]) + dot_row(w.rt, 1, v);
  int64_t s3 = shl12(w.tr.c[2]) + dot_row(w.rt, 2, v);
  p.mac[0] = static_cast<int32_t>(s1 >> shift);
  p.mac[1] = static_cast<int32_t>(s2 >> shift);
  p.mac[2] = static_cast<int32_t>(s3 >> shift);
  p.ir[0] = saturate_ir(0, p.mac[0], lm, flag);
  p.ir[1] = saturate_ir(1, p.mac[1], lm, flag);
  p.ir[2] = saturate_ir(2, p.mac[2], lm, flag);
  p.sz = static_cast<uint32_t>(limit(s3 >> kFractionBits, 0, kDepthMax, kGteFlagSz3Otz, flag));
  p.flag = flag;
}

// Step 2: n = H / SZ3, or 0x1FFFF with the divide overflow flag.
// Without a branch, so that RTPT's three divides run side by side: out of
// range the quotient of a nonzero stand-in divisor is computed and dropped.
inline void project_divide(const view& w, projection& p) {
  const bool in_range = w.h < 2 * p.sz;
  const uint32_t n = divide_in_range(w.h, p.sz | uint32_t(!in_range));
  p.n = in_range ? n : kDivideMax;
  p.flag |= in_range ? 0 : kGteFlagDivide;
}

// Step 3: the screen point OF + IR * n from the saturated IR1 and IR2.
inline void project_screen(const view& w, projection& p) {
  int64_t x = static_cast<int64_t>(p.ir[0]) * p.n + w.ofx;
  int64_t y = static_cast<int64_t>(p.ir[1]) * p.n + w.ofy;
  int32_t sx = static_cast<int32_t>(limit(x >> kScreenShift, kScreenMin, kScreenMax, kGteFlagSx2, p.flag));
  int32_t sy = static_cast<int32_t>(limit(y >> kScreenShift, kScreenMin, kScreenMax, kGteFlagSy2, p.flag));
  p.sxy = pack16(sx, sy);
}

// Stores the last transform's MAC and IR, and the depth cue factor from its
// quotient: MAC0 = n * DQA + DQB (low 32 bits), IR0 = MAC0 >> 12 limited to
// 0..0x1000.
inline void store_last_projection(const projection& p, uint32_t& flag) {
  for (int n = 0; n < 3; ++n) {
    g.data[kGteMac1 + n] = static_cast<uint32_t>(p.mac[n]);
    g.data[kGteIr1 + n] = static_cast<uint32_t>(p.ir[n]);
  }
  int32_t mac0 = static_cast<int32_t>(static_cast<int64_t>(p.n) * lo16(g.control[kGteDqa]) + ctrl32(kGteDqb));
  g.data[kGteMac0] = static_cast<uint32_t>(mac0);
  g.data[kGteIr0] = static_cast<uint32_t>(limit(mac0 >> kFractionBits, 0, kIr0Max, kGteFlagIr0, flag));
}

// Average of the depth FIFO entries times a scale factor, into OTZ.
inline void average_depth(int64_t scale, int64_t depth_sum) {
  uint32_t flag = 0;
  int64_t p = scale * depth_sum;
  g.data[kGteMac0] = static_cast<uint32_t>(p);
  g.data[kGteOtz] = static_cast<uint32_t>(limit(p >> kFractionBits, 0, kDepthMax, kGteFlagSz3Otz, flag));
  g.flag = flag;
}

inline int shift_of(uint32_t sf) { return sf ? kFractionBits : 0; }

// ---- commands without their own direct entry ----------------------------------------

void cmd_op(int shift, bool lm) {
  uint32_t flag = 0;
  int64_t d1 = lo16(g.control[kGteRotation]);      // RT11
  int64_t d2 = lo16(g.control[kGteRotation + 2]);  // RT22
  int64_t d3 = lo16(g.control[kGteRotation + 4]);  // RT33
  vec3 ir = load_ir_vector();
  store_mac_ir3({{d2 * ir.c[2] - d3 * ir.c[1], d3 * ir.c[0] - d1 * ir.c[2], d1 * ir.c[1] - d2 * ir.c[0]}}, shift,
                lm, flag);
  g.flag = flag;
}

void cmd_intpl(int shift, bool lm) {
  uint32_t flag = 0;
  vec3 ir = load_ir_vector();
  depth_cue({{shl12(ir.c[0]), shl12(ir.c[1]), shl12(ir.c[2])}}, shift, lm, flag);
  g.flag = flag;
}

// NCDS, NCCS and NCS for vectors first..last: light step, colour step, then
// the colour's own last step.
enum class lit_finish { depth_cue, colour, none };

void normal_colour(uint32_t first, uint32_t last, lit_finish how, int shift, bool lm) {
  uint32_t flag = 0;
  for (uint32_t k = first; k <= last; ++k) {
    vec3 ir = colour_step(light_step(k, shift, lm, flag), shift, lm, flag);
    switch (how) {
      case lit_finish::depth_cue: depth_cue(colour_times_ir(g.data[kGteRgbc], ir), shift, lm, flag); break;
      case lit_finish::colour: finish_colour(colour_times_ir(g.data[kGteRgbc], ir), shift, lm, flag); break;
      case lit_finish::none: finish_colour(mac_shifted(shift), shift, lm, flag); break;
    }
  }
  g.flag = flag;
}

// CDP and CC: the colour step from the current IR, then as NCDS or NCCS.
void colour_only(lit_finish how, int shift, bool lm) {
  uint32_t flag = 0;
  vec3 ir = colour_step(load_ir_vector(), shift, lm, flag);
  vec64 p = colour_times_ir(g.data[kGteRgbc], ir);
  if (how == lit_finish::depth_cue)
    depth_cue(p, shift, lm, flag);
  else
    finish_colour(p, shift, lm, flag);
  g.flag = flag;
}

void cmd_sqr(int shift, bool lm) {
  uint32_t flag = 0;
  vec3 ir = load_ir_vector();
  vec64 s;
  for (int n = 0; n < 3; ++n) s.c[n] = static_cast<int64_t>(ir.c[n]) * ir.c[n];
  store_mac_ir3(s, shift, lm, flag);
  g.flag = flag;
}

void cmd_dcpl(int shift, bool lm) {
  uint32_t flag = 0;
  depth_cue(colour_times_ir(g.data[kGteRgbc], load_ir_vector()), shift, lm, flag);
  g.flag = flag;
}

void cmd_dpct(int shift, bool lm) {
  uint32_t flag = 0;
  // Each pass pushes the FIFO, so RGB0 holds the next of the starting colours.
  for (int i = 0; i < 3; ++i) depth_cue(colour_shifted_16(g.data[kGteRgb0]), shift, lm, flag);
  g.flag = flag;
}

void cmd_gpf(int shift, bool lm) {
  uint32_t flag = 0;
  int64_t ir0 = lo16(g.data[kGteIr0]);
  vec3 ir = load_ir_vector();
  finish_colour({{ir0 * ir.c[0], ir0 * ir.c[1], ir0 * ir.c[2]}}, shift, lm, flag);
  g.flag = flag;
}

void cmd_gpl(int shift, bool lm) {
  uint32_t flag = 0;
  int64_t ir0 = lo16(g.data[kGteIr0]);
  vec3 ir = load_ir_vector();
  vec64 s = mac_shifted(shift);
  for (int n = 0; n < 3; ++n) s.c[n] += ir0 * ir.c[n];
  finish_colour(s, shift, lm, flag);
  g.flag = flag;
}

}  // namespace

// ---- register file and moves -------------------------------------------------------

gte_register_file& gte_registers() { return g; }

void gte_reset() { std::memset(&g, 0, sizeof g); }

void gte_init_geom() {
  gte_write_control(kGteZsf3, 341);
  gte_write_control(kGteZsf4, 256);
  gte_write_control(kGteH, 1000);
  gte_write_control(kGteDqa, static_cast<uint32_t>(-4194));
  gte_write_control(kGteDqb, 0x1400000);
  gte_write_control(kGteOfx, 0);
  gte_write_control(kGteOfy, 0);
}

namespace {

// The data registers by how they are stored and read back.
enum class data_register : uint8_t {
  word,       // 32 bits as written
  signed16,   // VZ0-2, IR0-3: the low half, sign-extended
  unsigned16, // OTZ, SZ0-3: the low half
  sxy_fifo,   // SXYP: reads SXY2; a write pushes the screen-xy FIFO
  irgb,       // IRGB: a write sets IR1-3 from 5-bit colours; reads as ORGB
  orgb,       // ORGB: IR1-3 packed into 5-bit colours; read only
  lzcs,       // LZCS: a write also counts LZCR
  lzcr,       // LZCR: read only
};

constexpr std::array<data_register, 32> make_data_registers() {
  std::array<data_register, 32> kinds{};
  for (uint32_t n : {kGteVz0, kGteVz1, kGteVz2, kGteIr0, kGteIr1, kGteIr2, kGteIr3})
    kinds[n] = data_register::signed16;
  for (uint32_t n : {kGteOtz, kGteSz0, kGteSz1, kGteSz2, kGteSz3}) kinds[n] = data_register::unsigned16;
  kinds[kGteSxyp] = data_register::sxy_fifo;
  kinds[kGteIrgb] = data_register::irgb;
  kinds[kGteOrgb] = data_register::orgb;
  kinds[kGteLzcs] = data_register::lzcs;
  kinds[kGteLzcr] = data_register::lzcr;
  return kinds;
}
constexpr std::array<data_register, 32> kDataRegisters = make_data_registers();

uint32_t ir_as_orgb() {
  uint32_t orgb = 0;
  for (int c = 0; c < 3; ++c) {
    int32_t v = lo16(g.data[kGteIr1 + c]) >> kIrgbScale;
    if (v < 0) v = 0;
    if (v > static_cast<int32_t>(kIrgbComponentMask)) v = kIrgbComponentMask;
    orgb |= static_cast<uint32_t>(v) << (kIrgbComponentBits * c);
  }
  return orgb;
}

// Reads data register n (`value` null) or writes *value to it: one body, so
// that each register's read and write stay side by side.
uint32_t data_access(uint32_t n, const uint32_t* value) {
  n &= 31;
  switch (kDataRegisters[n]) {
    case data_register::signed16:
      if (!value) return static_cast<uint32_t>(lo16(g.data[n]));
      g.data[n] = static_cast<uint32_t>(lo16(*value));
      return 0;
    case data_register::unsigned16:
      if (!value) return g.data[n] & kHalfMask;
      g.data[n] = *value & kHalfMask;
      return 0;
    case data_register::sxy_fifo:
      if (!value) return g.data[kGteSxy2];
      g.data[kGteSxy0] = g.data[kGteSxy1];
      g.data[kGteSxy1] = g.data[kGteSxy2];
      g.data[kGteSxy2] = *value;
      return 0;
    case data_register::irgb:
      if (!value) return ir_as_orgb();
      g.data[kGteIrgb] = *value & kIrgbMask;
      for (int c = 0; c < 3; ++c)
        g.data[kGteIr1 + c] = ((*value >> (kIrgbComponentBits * c)) & kIrgbComponentMask) << kIrgbScale;
      return 0;
    case data_register::orgb:
      return value ? 0 : ir_as_orgb();
    case data_register::lzcs:
      if (!value) return g.data[n];
      g.data[kGteLzcs] = *value;
      // Leading bits equal to bit 31.
      g.data[kGteLzcr] = std::countl_zero(static_cast<int32_t>(*value) < 0 ? ~*value : *value);
      return 0;
    case data_register::lzcr:
      return value ? 0 : g.data[n];
    case data_register::word:
      break;
  }
  if (!value) return g.data[n];
  g.data[n] = *value;
  return 0;
}

}  // namespace

uint32_t gte_read_data(uint32_t n) { return data_access(n, nullptr); }

void gte_write_data(uint32_t n, uint32_t value) { data_access(n, &value); }

uint32_t gte_read_control(uint32_t n) {
  n &= 31;
  switch (n) {
    case kGteRotation + 4:       // RT33
    case kGteLight + 4:          // L33
    case kGteLightColour + 4:    // LB3
    case kGteH:
    case kGteDqa:
    case kGteZsf3:
    case kGteZsf4:
      return static_cast<uint32_t>(lo16(g.control[n]));
    case kGteFlag:
      return g.flag | ((g.flag & kGteFlagSummaryMask) ? kGteFlagSummary : 0);
    default:
      return g.control[n];
  }
}

void gte_write_control(uint32_t n, uint32_t value) {
  n &= 31;
  if (n == kGteFlag)
    g.flag = value & kGteFlagWritable;
  else
    g.control[n] = value;
}

uint32_t gte_divide(uint32_t h, uint32_t sz3) {
  h &= kHalfMask;
  sz3 &= kHalfMask;
  return h < 2 * sz3 ? divide_in_range(h, sz3) : kDivideMax;
}

const uint8_t* gte_reciprocal_table() { return kReciprocal.data(); }

// ---- commands -----------------------------------------------------------------------

void gte_rtps(uint32_t sf, uint32_t lm) {
  const view w = load_view();
  projection p;
  project_rows(w, load_input_vector(0), shift_of(sf), lm != 0, p);
  project_divide(w, p);
  project_screen(w, p);
  uint32_t flag = p.flag;
  g.data[kGteSz0] = g.data[kGteSz1];
  g.data[kGteSz1] = g.data[kGteSz2];
  g.data[kGteSz2] = g.data[kGteSz3];
  g.data[kGteSz3] = p.sz;
  g.data[kGteSxy0] = g.data[kGteSxy1];
  g.data[kGteSxy1] = g.data[kGteSxy2];
  g.data[kGteSxy2] = p.sxy;
  store_last_projection(p, flag);
  g.flag = flag;
}

// The three transforms depend on nothing the others write, so they are
// computed first and the FIFOs end as three pushes leave them: SZ0 = the old
// SZ3, then the three depths; SXY0-2 = the three screen points.
void gte_rtpt(uint32_t sf, uint32_t lm) {
  const view w = load_view();
  int shift = shift_of(sf);
  bool l = lm != 0;
  projection p[3];
  // Unrolled, so that the three divides' multiply chains overlap.
#pragma GCC unroll 3
  for (uint32_t k = 0; k < 3; ++k) project_rows(w, load_input_vector(k), shift, l, p[k]);
#pragma GCC unroll 3
  for (uint32_t k = 0; k < 3; ++k) project_divide(w, p[k]);
#pragma GCC unroll 3
  for (uint32_t k = 0; k < 3; ++k) project_screen(w, p[k]);
  uint32_t flag = p[0].flag | p[1].flag | p[2].flag;
  g.data[kGteSz0] = g.data[kGteSz3];
#pragma GCC unroll 3
  for (uint32_t k = 0; k < 3; ++k) {
    g.data[kGteSz1 + k] = p[k].sz;
    g.data[kGteSxy0 + k] = p[k].sxy;
  }
  store_last_projection(p[2], flag);
  g.flag = flag;
}

void gte_nclip() {
  g.flag = 0;
  int64_t sx0 = lo16(g.data[kGteSxy0]), sy0 = hi16(g.data[kGteSxy0]);
  int64_t sx1 = lo16(g.data[kGteSxy1]), sy1 = hi16(g.data[kGteSxy1]);
  int64_t sx2 = lo16(g.data[kGteSxy2]), sy2 = hi16(g.data[kGteSxy2]);
  int64_t mac0 = sx0 * sy1 + sx1 * sy2 + sx2 * sy0 - sx0 * sy2 - sx1 * sy0 - sx2 * sy1;
  g.data[kGteMac0] = static_cast<uint32_t>(mac0);
}

void gte_avsz3() {
  average_depth(lo16(g.control[kGteZsf3]),
                static_cast<int64_t>(g.data[kGteSz1] & kHalfMask) + (g.data[kGteSz2] & kHalfMask) +
                    (g.data[kGteSz3] & kHalfMask));
}

void gte_avsz4() {
  average_depth(lo16(g.control[kGteZsf4]),
                static_cast<int64_t>(g.data[kGteSz0] & kHalfMask) + (g.data[kGteSz1] & kHalfMask) +
                    (g.data[kGteSz2] & kHalfMask) + (g.data[kGteSz3] & kHalfMask));
}

void gte_dpcs(uint32_t sf, uint32_t lm) {
  uint32_t flag = 0;
  depth_cue(colour_shifted_16(g.data[kGteRgbc]), shift_of(sf), lm != 0, flag);
  g.flag = flag;
}

// The direct entries take whole words from the inline-assembly runner's
// parser: sf and lm count as set when not 0, and mx, v and cv are two-bit
// fields as in a command word (so no selection reads outside its tables).
void gte_mvmva(uint32_t sf, uint32_t mx, uint32_t v, uint32_t cv, uint32_t lm) {
  // mx 2 and 3 both select the light colour matrix; cv 3 adds nothing.
  static constexpr uint32_t kMatrix[4] = {kGteRotation, kGteLight, kGteLightColour, kGteLightColour};
  static constexpr uint32_t kTranslation[3] = {kGteTrx, kGteRbk, kGteRfc};
  uint32_t flag = 0;
  mx &= 3;
  v &= 3;
  cv &= 3;
  mat3 m = load_matrix(kMatrix[mx]);
  vec3 vec = v == 3 ? load_ir_vector() : load_input_vector(v);
  vec64 t = cv == 3 ? vec64{{0, 0, 0}} : load_control_vector(kTranslation[cv]);
  vec64 s;
  for (int n = 0; n < 3; ++n) s.c[n] = shl12(t.c[n]) + dot_row(m, n, vec);
  store_mac_ir3(s, shift_of(sf), lm != 0, flag);
  g.flag = flag;
}

void gte_execute(uint32_t command) {
  uint32_t sf = (command >> kGteSfShift) & 1;
  uint32_t lm = (command >> kGteLmShift) & 1;
  int shift = shift_of(sf);
  bool l = lm != 0;
  switch (command & kGteCodeMask) {
    case kGteRtps: gte_rtps(sf, lm); return;
    case kGteNclip: gte_nclip(); return;
    case kGteOp: cmd_op(shift, l); return;
    case kGteDpcs: gte_dpcs(sf, lm); return;
    case kGteIntpl: cmd_intpl(shift, l); return;
    case kGteMvmva:
      gte_mvmva(sf, (command >> kGteMxShift) & 3, (command >> kGteVShift) & 3, (command >> kGteCvShift) & 3, lm);
      return;
    case kGteNcds: normal_colour(0, 0, lit_finish::depth_cue, shift, l); return;
    case kGteCdp: colour_only(lit_finish::depth_cue, shift, l); return;
    case kGteNcdt: normal_colour(0, 2, lit_finish::depth_cue, shift, l); return;
    case kGteNccs: normal_colour(0, 0, lit_finish::colour, shift, l); return;
    case kGteCc: colour_only(lit_finish::colour, shift, l); return;
    case kGteNcs: normal_colour(0, 0, lit_finish::none, shift, l); return;
    case kGteNct: normal_colour(0, 2, lit_finish::none, shift, l); return;
    case kGteSqr: cmd_sqr(shift, l); return;
    case kGteDcpl: cmd_dcpl(shift, l); return;
    case kGteDpct: cmd_dpct(shift, l); return;
    case kGteAvsz3: gte_avsz3(); return;
    case kGteAvsz4: gte_avsz4(); return;
    case kGteRtpt: gte_rtpt(sf, lm); return;
    case kGteGpf: cmd_gpf(shift, l); return;
    case kGteGpl: cmd_gpl(shift, l); return;
    case kGteNcct: normal_colour(0, 2, lit_finish::colour, shift, l); return;
    default:
      g.flag = 0;
      return;
  }
}
