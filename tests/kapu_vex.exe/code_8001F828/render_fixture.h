// Fixture for the map drawers: the inline-assembly blocks run on the real
// runner and geometry engine (both reset per test), the engine's rotation
// seeded directly, and the scratchpad values the drawers share.
#pragma once

#include <cstdint>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/support/frame_kit.h"

namespace port_test {

class RenderTest : public FrameTest {
 protected:
  RenderTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
  }
  ~RenderTest() override { port_asm_reset_for_tests(); }

  static constexpr uint32_t kSplit = 0x1F800004;
  static constexpr uint32_t kEyeX = 0x1F800028;
  static constexpr uint32_t kEyeZ = 0x1F80002C;
  static constexpr uint32_t kTranslation = 0x1F800030;
  static constexpr uint32_t kGrid = 0x1F800040;
  static constexpr uint32_t kLevel = 0x1F800074;
  static constexpr uint32_t kFarLimit = 0x1F800076;
  static constexpr uint32_t kRoomFlags = 0x1F800078;
  static constexpr uint32_t kVisFar = 0x8015BC00;
  static constexpr uint32_t kVisNear = 0x8015BD00;
  static constexpr uint32_t kNearCount = 0x8009886C;

  // The rotation in the engine: the identity, or a half turn about y
  // (x and z negated), in 4.12.
  void rotation_identity() { rotation(4096, 4096, 4096); }
  void rotation_half_turn_y() { rotation(-4096, 4096, -4096); }
  void rotation(int32_t r11, int32_t r22, int32_t r33) {
    gte_write_control(0, uint32_t(r11) & 0xFFFF);
    gte_write_control(1, 0);
    gte_write_control(2, uint32_t(r22) & 0xFFFF);
    gte_write_control(3, 0);
    gte_write_control(4, uint32_t(r33) & 0xFFFF);
  }
  // The unscaled view translation, in the scratchpad and in the engine (for
  // routines called without the selection that loads it).
  void translation(int32_t x, int32_t y, int32_t z) {
    put_vector(kTranslation, x, y, z);
    gte_write_control(5, uint32_t(x));
    gte_write_control(6, uint32_t(y));
    gte_write_control(7, uint32_t(z));
  }

  // A room grid of width x depth squares from (x0, z0), its values at
  // `squares`, and the Map_cell table at `cells`.
  void grid(uint32_t x0, uint32_t z0, uint32_t width, uint32_t depth, uint32_t squares,
            uint32_t cells = 0x8015C000) {
    poke8(kGrid + 0, x0);
    poke8(kGrid + 1, z0);
    poke8(kGrid + 2, x0 + width);
    poke8(kGrid + 3, z0 + depth);
    poke16(kGrid + 4, width);
    poke16(kGrid + 6, depth);
    poke32(kGrid + 8, squares);
    poke32(kGrid + 12, cells);
  }

  // Any rotation, rows of the 3 x 3 matrix in 4.12.
  void rotation_matrix(const int32_t (&r)[9]) {
    auto pair = [](int32_t a, int32_t b) { return (uint32_t(a) & 0xFFFF) | uint32_t(b) << 16; };
    gte_write_control(0, pair(r[0], r[1]));
    gte_write_control(1, pair(r[2], r[3]));
    gte_write_control(2, pair(r[4], r[5]));
    gte_write_control(3, pair(r[6], r[7]));
    gte_write_control(4, uint32_t(r[8]) & 0xFFFF);
  }
  // Projection: screen centre (160, 120), distance h, no depth cue (IR0 0).
  void projection(uint32_t h) {
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, h);
    gte_write_control(27, 0);
    gte_write_control(28, 0);
  }

  // The frame's 3D ordering table: 4096 entries at `base`, cleared as the
  // root loop clears it (entry k links to entry k - 1, entry 0 ends it).
  static constexpr uint32_t kSceneOtWord = 0x1F80003C;
  static constexpr uint32_t kSceneOt = 0x80120000;
  void scene_ot() {
    poke32(kSceneOtWord, kSceneOt);
    poke32(kSceneOt, 0x00FFFFFF);
    for (uint32_t k = 1; k < 4096; ++k) poke32(kSceneOt + 4 * k, (kSceneOt + 4 * (k - 1)) & 0xFFFFFF);
  }
  // The packets linked into entry k of the 3D table, in drawing order.
  std::vector<uint32_t> scene_packets(uint32_t k) {
    const uint32_t end = k == 0 ? 0x00FFFFFF : ((kSceneOt + 4 * (k - 1)) & 0x00FFFFFF);
    std::vector<uint32_t> out;
    uint32_t link = peek32(kSceneOt + 4 * k) & 0x00FFFFFF;
    while (link != end && out.size() < 100000) {
      out.push_back(0x80000000u | link);
      link = peek32(0x80000000u | link) & 0x00FFFFFF;
    }
    return out;
  }

  // Whether cell n is marked in a visibility set.
  bool marked(uint32_t set, uint32_t n) { return (peek32(set + 4 * (n >> 5)) >> (31 - (n & 31))) & 1; }
};

}  // namespace port_test
