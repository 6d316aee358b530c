// Kit for the sub-screen menu's tests: the menu record, the text windows'
// answer channel, the pad, the CD requests the pages queue and the calls
// they make by address.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace port_test {

class MenuTest : public MojiTest {
 protected:
  static constexpr uint32_t kMenu = 0x800A38F0;
  static constexpr uint32_t kMenuBank = 0x801F2000;
  static constexpr uint32_t kSlots = 0x800B5600;
  static constexpr uint32_t kPartList = 0x800B5604;
  static constexpr uint32_t kInUse = 0x800B5320;
  static constexpr uint32_t kEquipped = 0x800B5322;
  static constexpr uint32_t kLife = 0x800B521E;
  static constexpr uint32_t kMaxLife = 0x800B5260;
  static constexpr uint32_t kBaseSeek = 0x80082DD8;
  static constexpr uint32_t kLogoKinds = 0x8008ECDC;
  static constexpr uint32_t kL1 = 0x400, kR1 = 0x800;
  static constexpr uint32_t kAnswered = 0x40000000;
  static constexpr uint32_t kWin0Open = 0x08000000;
  static constexpr uint32_t kWin1Open = 0x04000000;

  MenuTest() {
    // Every bank message starts on a script that waits for a button.
    for (uint32_t k = 0; k < 256; ++k) poke16(kMenuBank + 2 * k, 0x200);
    put_script(kMenuBank + 0x200, {kWaitButton});
  }

  uint32_t state() { return peek8(kMenu); }
  uint32_t step() { return peek8(kMenu + 1); }
  uint32_t sub_step() { return peek8(kMenu + 2); }
  void set_state(uint32_t state, uint32_t step, uint32_t sub = 0) {
    poke8(kMenu, state);
    poke8(kMenu + 1, step);
    poke8(kMenu + 2, sub);
    poke8(kMenu + 3, 0);
  }
  // The text windows answered `a` this frame (window 0 open unless said).
  void answer(uint32_t a, uint32_t more = kWin0Open) { poke32(kMask, kAnswered | more | a); }
  // The message window n was last opened on (255 for a raw script).
  int32_t message(uint32_t n) { return win(n).get(kapu::kMwMessage); }
  bool is_open(uint32_t n) { return flags(n) & kapu::kMwOpen; }

  // The CD requests queued since the last forget_calls(): (command, a).
  std::vector<std::pair<uint32_t, uint32_t>> cd_requests() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t at = kCdQueue; at < peek32(kCdQueueWritePtr); at += 16)
      out.push_back({peek32(at), peek32(at + 4)});
    return out;
  }
  void cd_busy() { poke32(kCdQueueWritePtr, kCdQueue + 16); }
  void cd_idle() { poke32(kCdQueueWritePtr, kCdQueue); }
};

}  // namespace port_test
