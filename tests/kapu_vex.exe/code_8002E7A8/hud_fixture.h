// Kit for the in-game display's tests: sprite descriptors seeded with a
// distinct code word each (so a drawn quad tells which descriptor it came
// from), and the display's quads read back from ordering-table entry 2 in
// the order they were added.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/frame_kit.h"

namespace port_test {

class HudTest : public FrameTest {
 protected:
  static constexpr uint32_t kLife = 0x800BBD78;
  static constexpr uint32_t kWeapon = 0x800BBD9C;
  static constexpr uint32_t kSlot1 = 0x800BBDC0;
  static constexpr uint32_t kStage = 0x800BBE2C;
  static constexpr uint32_t kGaugeCount = 0x80098AF0;
  static constexpr uint32_t kDrawn = 0x80098B18;
  static constexpr uint32_t kEventByte = 0x800C4C48;
  static constexpr uint32_t kLifeValue = 0x800B521E;
  static constexpr uint32_t kMaxLife = 0x800B5260;
  static constexpr uint32_t kHeldWeapon = 0x800B5321;

  struct quad {
    uint32_t code;  // the packet's second word
    int32_t x, y, w, h;
    uint32_t tex;   // u, v, clut word
    uint32_t u3, v3;
    uint32_t tpage;
  };

  // A descriptor at `a` with code word `code` (a colour and 0x2C in the top
  // byte), offsets (dx, dy), size w x h, texels from (u, v).
  void put_sprite(uint32_t a, uint32_t code, int32_t dx = 0, int32_t dy = 0, uint32_t w = 8,
                  uint32_t h = 8, uint32_t u = 0, uint32_t v = 0) {
    poke32(a, code);
    poke16(a + 4, uint32_t(dx));
    poke16(a + 6, uint32_t(dy));
    poke16(a + 8, w);
    poke16(a + 10, h);
    poke8(a + 12, u);
    poke8(a + 13, v);
    poke16(a + 14, 0x7C00 | (a & 0xFF));
    poke16(a + 18, 0x0100 | (a & 0xFF));
  }
  // Descriptors at a, a + 20, ... each with code 0x2C000000 | (first + k).
  void put_sprites(uint32_t a, uint32_t count, uint32_t first) {
    for (uint32_t k = 0; k < count; ++k) put_sprite(a + 20 * k, 0x2C000000u | (first + k));
  }

  // The quads of entry 2, in the order they were added.
  std::vector<quad> quads() {
    std::vector<uint32_t> ps = ot_packets(2);
    std::vector<quad> out;
    for (auto it = ps.rbegin(); it != ps.rend(); ++it) {
      uint32_t p = *it;
      EXPECT_EQ(packet_len(p), 9u);
      int32_t x0 = peek_s16(p + 8), y0 = peek_s16(p + 10);
      int32_t x3 = peek_s16(p + 32), y3 = peek_s16(p + 34);
      EXPECT_EQ(peek_s16(p + 16), x3);
      EXPECT_EQ(peek_s16(p + 18), y0);
      EXPECT_EQ(peek_s16(p + 24), x0);
      EXPECT_EQ(peek_s16(p + 26), y3);
      out.push_back({peek32(p + 4), x0, y0, x3 - x0, y3 - y0, peek32(p + 12), peek8(p + 36),
                     peek8(p + 37), peek16(p + 22)});
    }
    return out;
  }
  // The low 24 bits of each quad's code word (the seeded ids).
  std::vector<uint32_t> ids() {
    std::vector<uint32_t> out;
    for (const quad& q : quads()) out.push_back(q.code & 0xFFFFFF);
    return out;
  }
  // Forgets the quads drawn so far (a new frame).
  void new_frame() {
    poke32(ot_entry(2), ot_entry(1) & 0x00FFFFFF);
  }
};

}  // namespace port_test
