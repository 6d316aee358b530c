// Kit for the money, record, amount and fund commands: window 0 on a script
// at a fixed address, the number glyph tables seeded with readable glyphs,
// the money routine answered as the game keeps money, and the sound queue
// seeded empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "tests/support/game_harness.h"

namespace port_test {

class MojiCommandsKit : public GameTest {
 protected:
  static constexpr uint32_t kWin = 0x800BB6B8;
  static constexpr uint32_t kScript = 0x80170100;
  static constexpr uint32_t kBank = 0x80172000;
  static constexpr uint32_t kMask = 0x80098A58;
  static constexpr uint32_t kMoney = 0x800C1B2C;
  static constexpr uint32_t kSpent = 0x800C1B30;
  static constexpr uint32_t kStock = 0x800C1B8C;
  static constexpr uint32_t kCapacity = 0x800C1B8D;
  static constexpr uint32_t kBrightness = 0x800C1B70;
  static constexpr uint32_t kParamAmount = 0x80098AF4;
  static constexpr uint32_t kParamRecord = 0x800989D4;
  static constexpr uint32_t kItemList = 0x800BE2F8;
  static constexpr uint32_t kFlags = 0x800BE378;

  MojiCommandsKit() {
    put_words(0x8008AF24, {100000, 10000, 1000, 100, 10, 1});
    put_text(0x8008AF3C, " .0_");
    for (uint32_t d = 0; d < 10; ++d) poke8(0x8008D028 + d, '0' + d);
    answer_import("func_80043294", [this](const import_call& c) {
      int32_t a = int32_t(c.args[0]);
      if (c.args[1] != 0) return 0u;
      uint32_t money = peek32(kMoney);
      if (a > 0) {
        uint64_t sum = uint64_t(money) + uint32_t(a);
        poke32(kMoney, sum > 999999 ? 999999 : uint32_t(sum));
      } else {
        int64_t left = int64_t(money) + a;
        poke32(kMoney, left < 0 ? 0 : uint32_t(left));
        poke32(kSpent, peek32(kSpent) + uint32_t(-a));
      }
      return 0u;
    });
    empty_sound_queue();
    rec(kWin).set(kapu::kMwFlags, kapu::kMwOpen);
    rec(kWin).set(kapu::kMwReadPtr, kScript);
    rec(kWin).set(kapu::kMwDrawPtr, kScript);
    rec(kWin).set(kapu::kMwBank, kBank);
    // A bank of 16 messages: message k at kBank + 0x100 + 0x10 k.
    for (uint32_t k = 0; k < 16; ++k) poke16(kBank + 2 * k, 0x100 + 0x10 * k);
  }

  static uint32_t message_at(uint32_t k) { return kBank + 0x100 + 0x10 * k; }

  void put_text(uint32_t a, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) poke8(a + uint32_t(i), uint8_t(s[i]));
  }
  std::string text(uint32_t a, uint32_t n) {
    auto b = bytes(a, n);
    return std::string(b.begin(), b.end());
  }
  void script(std::initializer_list<uint8_t> b, uint32_t at = kScript) {
    uint32_t i = 0;
    for (uint8_t v : b) poke8(at + i++, v);
  }
  uint32_t read_ptr() { return rec(kWin).get(kapu::kMwReadPtr); }
  uint32_t draw_ptr() { return rec(kWin).get(kapu::kMwDrawPtr); }
  void press(uint32_t pressed, uint32_t held = 0) {
    rec(kWin).set(kapu::kMwPadPressed, pressed);
    rec(kWin).set(kapu::kMwPadHeld, held);
  }
};

}  // namespace port_test
