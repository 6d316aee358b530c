// Fixture for the model and sprite drawers: the inline-assembly blocks run
// on the real runner and geometry engine (both reset per test, the engine
// set up as InitGeom leaves it: H 1000, no screen offset), a 4096-entry
// object ordering table whose entries all start as end markers, the frame's
// primitive memory, an identity view, the far distance 3584 and a depth
// palette table whose band b holds 0x40 + b.
#pragma once

#include <cstdint>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/support/game_harness.h"

namespace port_test {

class DrawTest : public GameTest {
 protected:
  static constexpr uint32_t kObjectOt = 0x800A4D40;
  static constexpr uint32_t kOtEnd = 0x00FFFFFF;
  static constexpr uint32_t kPrimArea = 0x80180000;
  static constexpr uint32_t kSpObjectOt = 0x1F80003C;
  static constexpr uint32_t kSpPrimNext = 0x1F800070;
  static constexpr uint32_t kSpFar = 0x1F800006;
  static constexpr uint32_t kSpView = 0x1F800008;
  static constexpr uint32_t kSpLevel = 0x1F800074;
  static constexpr uint32_t kSpRoomFlags = 0x1F800078;
  static constexpr uint32_t kSpDepthClut = 0x1F8000E0;
  static constexpr uint32_t kDepthClutTable = 0x800C0DC0;

  DrawTest() {
    port_asm_reset_for_tests();
    gte_reset();
    gte_init_geom();
    pass_through({"port_asm_run"});
    for (uint32_t k = 0; k < 4096; ++k) poke32(kObjectOt + 4 * k, kOtEnd);
    poke32(kSpObjectOt, kObjectOt);
    poke32(kSpPrimNext, kPrimArea);
    identity(kSpView);
    poke16(kSpFar, 3584);
    for (uint32_t b = 0; b < 32; ++b) poke8(kDepthClutTable + b, 0x40 + b);
  }
  ~DrawTest() override { port_asm_reset_for_tests(); }

  // An identity MATRIX with translation (x, y, z) at `at`.
  void identity(uint32_t at, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    put_words(at, {4096, 0, 4096, 0, 4096, uint32_t(x), uint32_t(y), uint32_t(z)});
  }
  // The depth-cue factor every projection gives: DQA 0, DQB = ir0 << 12.
  void depth_cue(int32_t ir0) {
    gte_write_control(27, 0);
    gte_write_control(28, uint32_t(ir0) << 12);
  }
  // The far colour (R, G, B in 0..255).
  void far_colour(uint32_t r, uint32_t g, uint32_t b) {
    gte_write_control(21, r << 4);
    gte_write_control(22, g << 4);
    gte_write_control(23, b << 4);
  }

  // The packets linked at entry k of the object OT, in drawing order.
  std::vector<uint32_t> linked(uint32_t k) {
    std::vector<uint32_t> out;
    uint32_t next = peek32(kObjectOt + 4 * k) & 0xFFFFFF;
    while (next != kOtEnd && out.size() < 10000) {
      out.push_back(next | 0x80000000u);
      next = peek32(next | 0x80000000u) & 0xFFFFFF;
    }
    return out;
  }
  // Every OT entry that holds a packet.
  std::vector<uint32_t> used_entries() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4096; ++k)
      if (peek32(kObjectOt + 4 * k) != kOtEnd) out.push_back(k);
    return out;
  }
  uint32_t prim_bytes() { return peek32(kSpPrimNext) - kPrimArea; }
  static uint32_t xy(int32_t x, int32_t y) { return uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF); }
};

}  // namespace port_test
