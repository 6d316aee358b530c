// Helpers for the geometry engine tests: register files written as lists of
// register values, command words, and a runner for tables of command cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/console/gte.h"

namespace gte_test {

// Every test starts from a cleared register file.
class GteTest : public ::testing::Test {
 protected:
  void SetUp() override { gte_reset(); }
};

// One register value: a data register, or a control register when
// `control` is set.
struct reg {
  bool control;
  uint32_t n;
  uint32_t value;
};
using regs = std::vector<reg>;

inline regs operator+(regs a, const regs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline uint32_t u(int64_t v) { return static_cast<uint32_t>(v); }
// Two signed 16-bit values in one word, the first in the low half.
inline uint32_t pair(int32_t lo, int32_t hi) { return (u(hi) << 16) | (u(lo) & 0xFFFF); }
inline uint32_t colour(uint32_t r, uint32_t g, uint32_t b, uint32_t code = 0) {
  return r | g << 8 | b << 16 | code << 24;
}

inline regs data(uint32_t n, int64_t v) { return {{false, n, u(v)}}; }
inline regs ctrl(uint32_t n, int64_t v) { return {{true, n, u(v)}}; }

inline regs matrix(uint32_t first, int32_t m11, int32_t m12, int32_t m13, int32_t m21, int32_t m22,
                   int32_t m23, int32_t m31, int32_t m32, int32_t m33) {
  return {{true, first, pair(m11, m12)},
          {true, first + 1, pair(m13, m21)},
          {true, first + 2, pair(m22, m23)},
          {true, first + 3, pair(m31, m32)},
          {true, first + 4, u(m33)}};
}
inline regs rotation(int32_t m11, int32_t m12, int32_t m13, int32_t m21, int32_t m22, int32_t m23,
                     int32_t m31, int32_t m32, int32_t m33) {
  return matrix(kGteRotation, m11, m12, m13, m21, m22, m23, m31, m32, m33);
}
inline regs identity(uint32_t first = kGteRotation) {
  return matrix(first, 0x1000, 0, 0, 0, 0x1000, 0, 0, 0, 0x1000);
}
inline regs triple(uint32_t first, int64_t a, int64_t b, int64_t c) {
  return {{true, first, u(a)}, {true, first + 1, u(b)}, {true, first + 2, u(c)}};
}
inline regs translation(int64_t x, int64_t y, int64_t z) { return triple(kGteTrx, x, y, z); }
inline regs background(int64_t r, int64_t g, int64_t b) { return triple(kGteRbk, r, g, b); }
inline regs far_colour(int64_t r, int64_t g, int64_t b) { return triple(kGteRfc, r, g, b); }

inline regs vec(uint32_t k, int32_t x, int32_t y, int32_t z) {
  return {{false, kGteVxy0 + 2 * k, pair(x, y)}, {false, kGteVz0 + 2 * k, u(z)}};
}
inline regs ir(int32_t a, int32_t b, int32_t c) {
  return {{false, kGteIr1, u(a)}, {false, kGteIr2, u(b)}, {false, kGteIr3, u(c)}};
}
inline regs mac(int64_t a, int64_t b, int64_t c) {
  return {{false, kGteMac1, u(a)}, {false, kGteMac2, u(b)}, {false, kGteMac3, u(c)}};
}
// MACn and IRn holding the same values (results inside the IR limits).
inline regs mac_ir(int32_t a, int32_t b, int32_t c) { return mac(a, b, c) + ir(a, b, c); }
inline regs sxy(uint32_t n, int32_t x, int32_t y) { return data(kGteSxy0 + n, pair(x, y)); }

// A command word from its fields.
inline uint32_t cmd(uint32_t code, uint32_t sf, uint32_t lm, uint32_t mx = 0, uint32_t v = 0,
                    uint32_t cv = 0) {
  return code | sf << kGteSfShift | mx << kGteMxShift | v << kGteVShift | cv << kGteCvShift |
         lm << kGteLmShift;
}

// Writes the values through the coprocessor moves.
inline void load(const regs& values) {
  for (const reg& r : values) {
    if (r.control)
      gte_write_control(r.n, r.value);
    else
      gte_write_data(r.n, r.value);
  }
}

inline std::string reg_name(bool control, uint32_t n) {
  static const char* const kData[32] = {
      "VXY0", "VZ0", "VXY1", "VZ1", "VXY2", "VZ2", "RGBC", "OTZ", "IR0", "IR1", "IR2",
      "IR3", "SXY0", "SXY1", "SXY2", "SXYP", "SZ0", "SZ1", "SZ2", "SZ3", "RGB0", "RGB1",
      "RGB2", "RES1", "MAC0", "MAC1", "MAC2", "MAC3", "IRGB", "ORGB", "LZCS", "LZCR"};
  static const char* const kControl[32] = {
      "RT11RT12", "RT13RT21", "RT22RT23", "RT31RT32", "RT33", "TRX", "TRY", "TRZ",
      "L11L12", "L13L21", "L22L23", "L31L32", "L33", "RBK", "GBK", "BBK",
      "LR1LR2", "LR3LG1", "LG2LG3", "LB1LB2", "LB3", "RFC", "GFC", "BFC",
      "OFX", "OFY", "H", "DQA", "DQB", "ZSF3", "ZSF4", "FLAG"};
  return (control ? kControl : kData)[n & 31];
}

// A command applied to a register file: the registers it should leave
// changed (read back through the moves) and FLAG as read back. Every
// register not listed must keep its value.
struct command_case {
  const char* name;
  uint32_t command;
  regs in;
  regs out;
  uint32_t flag;
};

// FLAG is preset with every writable bit, so each case also shows that the
// command clears it first.
inline void run_command_case(const command_case& c) {
  SCOPED_TRACE(c.name);
  gte_reset();
  gte_write_control(kGteFlag, kGteFlagWritable);
  load(c.in);
  const gte_register_file before = gte_registers();
  gte_execute(c.command);
  const gte_register_file& after = gte_registers();

  bool listed_data[32] = {};
  bool listed_control[32] = {};
  for (const reg& r : c.out) {
    uint32_t got = r.control ? gte_read_control(r.n) : gte_read_data(r.n);
    EXPECT_EQ(got, r.value) << reg_name(r.control, r.n) << " = 0x" << std::hex << got
                            << ", expected 0x" << r.value;
    (r.control ? listed_control : listed_data)[r.n] = true;
  }
  EXPECT_EQ(gte_read_control(kGteFlag), c.flag) << std::hex << "FLAG 0x" << gte_read_control(kGteFlag);
  for (uint32_t n = 0; n < 32; ++n) {
    if (!listed_data[n]) {
      EXPECT_EQ(after.data[n], before.data[n]) << reg_name(false, n) << " changed";
    }
    if (!listed_control[n]) {
      EXPECT_EQ(after.control[n], before.control[n]) << reg_name(true, n) << " changed";
    }
  }
}

inline void run_command_cases(const std::vector<command_case>& cases) {
  for (const command_case& c : cases) run_command_case(c);
}

}  // namespace gte_test
