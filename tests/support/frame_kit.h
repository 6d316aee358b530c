// Frame kit for game code that draws: the current display-and-draw record
// with its 8-entry ordering table cleared as the root loop clears it
// (reversed: entry k links to entry k - 1, entry 0 ends the table), the
// frame's primitive memory (one 128 KiB area that the executable's table of
// areas names four times), a reader that lists an entry's packets in
// drawing order, and stand-ins for the graphics library's packet builders
// that write the packets' real GP0 words, so that tests can tell which
// packet is which:
//   GetTPage(tp, abr, x, y)  the library's page id (960, 256 gives 31)
//   SetDrawMode(p, dfe, dtd, tpage, tw)  length 2, 0xE1000000 | tpage, 0
//   SetDrawArea(p, rect)     length 2, 0xE3000000 | y << 10 | x,
//                            0xE4000000 | (y + h - 1) << 10 | (x + w - 1)
// and `rand` answered from a script of values.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/support/game_harness.h"

namespace port_test {

class FrameTest : public GameTest {
 protected:
  FrameTest();

  static constexpr uint32_t kCurBufferEnv = 0x80098934;
  static constexpr uint32_t kBufferEnv = 0x800C0C48;  // buffer 0's record
  static constexpr uint32_t kOtOffset = 112;
  static constexpr uint32_t kPrimNext = 0x1F800070;
  static constexpr uint32_t kBufferNumber = 0x1F800000;
  static constexpr uint32_t kPrimArea = 0x80180000;  // the frame's primitive memory here
  static constexpr uint32_t kPrimAreaTable = 0x800806EC;

  // Console address of entry k of the ordering table.
  uint32_t ot_entry(uint32_t k) const { return kBufferEnv + kOtOffset + 4 * k; }
  // The packets linked into entry k, in the order the GPU draws them.
  std::vector<uint32_t> ot_packets(uint32_t k);
  // Bytes of primitive memory taken since the test began.
  uint32_t prim_bytes() { return peek32(kPrimNext) - kPrimArea; }
  // The packet's tag length (words after the tag) and its n-th word.
  uint32_t packet_len(uint32_t p) { return peek32(p) >> 24; }
  uint32_t packet_word(uint32_t p, uint32_t n) { return peek32(p + 4 * n); }

  // The GP0 words of the stand-ins.
  static uint32_t mode_word(uint32_t tpage) { return 0xE1000000u | tpage; }
  static uint32_t area_top_left(int32_t x, int32_t y) {
    return 0xE3000000u | uint32_t(y & 0x3FF) << 10 | uint32_t(x & 0x3FF);
  }
  static uint32_t area_bottom_right(int32_t x, int32_t y, int32_t w, int32_t h) {
    return 0xE4000000u | uint32_t((y + h - 1) & 0x3FF) << 10 | uint32_t((x + w - 1) & 0x3FF);
  }

  // Values `rand` returns, in order; a call past the script fails the test.
  std::deque<uint32_t> rand_values;
};

}  // namespace port_test
