// The menu's header (life units, money, play time), its digit strips and
// the special weapon page's energy display.
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"

namespace kapu {
namespace {

constexpr uint32_t kPacketBytes = 20;
constexpr uint32_t kModeWords = 2;
constexpr uint32_t kSpriteWords = 4;
constexpr uint32_t kModeHeader = 0xE100000D;
constexpr uint32_t kModeEnergy = 0xE100000C;
constexpr uint32_t kSpriteCode = 0x64808080;
constexpr port::field<uint32_t> kPkCommand{4};  // the mode word, or the sprite's code and colour
constexpr port::field<uint32_t> kPkModeSecond{8};  // a mode packet's second word
constexpr port::field<int16_t> kPkX{8}, kPkY{10};
constexpr port::field<uint8_t> kPkU{12}, kPkV{13};
constexpr port::field<uint16_t> kPkClut{14};
constexpr port::field<uint16_t> kPkW{16}, kPkH{18};
constexpr int32_t kMenuOtEntry = 2;

// Digit count and flags of the digit drawers.
constexpr uint32_t kDigitsMask = 0xFF;
constexpr uint32_t kNoLeadingZeros = 0x100;
constexpr uint32_t kNothingForZero = 0x200;
constexpr int32_t kDigitStep = 7;

struct digit_strip {
  uint32_t w, h, u0, du, v, clut;
};
constexpr digit_strip kLargeDigits{8, 8, 96, 8, 176, 0x3E75};
constexpr digit_strip kSmallDigits{6, 8, 0, 8, 192, 0x3E82};

// The header: life units, money, hours and minutes.
constexpr uint32_t kFramesPerHour = 108000;
constexpr uint32_t kFramesPerMinute = 1800;
constexpr int32_t kUnitX = 49, kUnitStep = 5, kHeaderY = 36;
constexpr uint32_t kUnitV = 184, kUnitClut = 0x3E75, kUnitSize = 8;
constexpr uint32_t kUnitFullU = 112, kUnitPartU = 120, kUnitEmptyU = 128;
constexpr int32_t kMoneyX = 164, kHoursX = 262, kMinutesX = 282;
constexpr uint32_t kMoneyDigits = 6 | kNoLeadingZeros | kNothingForZero;
constexpr uint32_t kTimeDigits = 2;

// The energy: current / maximum.
constexpr int32_t kEnergyX = 180, kEnergyMaxX = 216, kEnergyY = 140;
constexpr int32_t kSeparatorX = 209;
constexpr uint32_t kSeparatorU = 64, kSeparatorV = 240;
constexpr uint32_t kEnergyDigits = 4;
constexpr int32_t kNoEnergy = 32766;

uint32_t pack(int32_t x, int32_t y) { return uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF); }

void mode_packet(module_instance* m, uint32_t p, uint32_t code) {
  store_u32(m, p, kModeWords << 24 | ((p + kPacketBytes) & kTagLinkMask));
  guest_rec k{m, p};
  k.set(kPkCommand, code);
  k.set(kPkModeSecond, 0);
}

void sprite(module_instance* m, uint32_t p, int32_t x, int32_t y, uint32_t u, uint32_t v,
            uint32_t clut, uint32_t w, uint32_t h) {
  store_u32(m, p, kSpriteWords << 24 | ((p + kPacketBytes) & kTagLinkMask));
  guest_rec k{m, p};
  k.set(kPkCommand, kSpriteCode);
  k.set(kPkX, x);
  k.set(kPkY, y);
  k.set(kPkU, u);
  k.set(kPkV, v);
  k.set(kPkClut, clut);
  k.set(kPkW, w);
  k.set(kPkH, h);
}

// Hooks the chain from `first` to the packet before `end` in front of the
// display's ordering-table entry and moves the primitive pointer to `end`.
void hook_chain(module_instance* m, uint32_t first, uint32_t end) {
  uint32_t entry = ot_entry(m, kMenuOtEntry);
  uint32_t last = end - kPacketBytes;
  uint32_t link = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (link & kTagLinkMask));
  store_u32(m, entry, (link & kTagLenMask) | (first & kTagLinkMask));
  store_u32(m, kPrimNext, end);
}

uint32_t digits(module_instance* m, const digit_strip& s, uint32_t a, uint32_t b, int32_t c,
                uint32_t d) {
  uint32_t n = d & kDigitsMask;
  if (n == 0) return a;
  int32_t x = sext16(b) + kDigitStep * int32_t(n);
  int32_t y = sar(int32_t(b), 16);
  bool blank_zero = (d & (kNoLeadingZeros | kNothingForZero)) == (kNoLeadingZeros | kNothingForZero);
  if (!(c == 0 && blank_zero)) {
    sprite(m, a, x - kDigitStep, y, s.u0 + s.du * uint32_t(rem_s(c, 10)), s.v, s.clut, s.w, s.h);
    a += kPacketBytes;
  }
  if (n == 1) return a;
  x -= 2 * kDigitStep;
  for (uint32_t k = 1; k < n; ++k) {
    int32_t digit = rem_s(div_s(c, 10), 10);
    bool leading = (d & kNoLeadingZeros) && c >= -9 && c <= 9;
    if (!leading) {
      sprite(m, a, x, y, s.u0 + s.du * uint32_t(digit), s.v, s.clut, s.w, s.h);
      a += kPacketBytes;
    }
    x -= kDigitStep;
    c = div_s(c, 10);
  }
  return a;
}

}  // namespace

// Writes the value's digits as 8 x 8 sprites from `a` (position y << 16 | x
// of the leftmost digit, digit count and flags in `d`); returns the address
// after them.
uint32_t Menu_number_draw(module_instance* m, uint32_t a, uint32_t b, int32_t c, uint32_t d) {
  fn_frame f(m);
  return digits(m, kLargeDigits, a, b, c, d);
}

// The same with the 6 x 8 digit strip.
uint32_t Menu_number_small_draw(module_instance* m, uint32_t a, uint32_t b, int32_t c,
                                uint32_t d) {
  fn_frame f(m);
  return digits(m, kSmallDigits, a, b, c, d);
}

// The header over the menu: the player's life as unit icons, the money
// and the play time in hours and minutes.
uint32_t Menu_header_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t p = load_u32(m, kPrimNext);
  mode_packet(m, p, kModeHeader);
  uint32_t a = p + kPacketBytes;
  int32_t max = load_s16(m, kPl0MaxLife), life = load_s16(m, kPl0Life);
  if (max > 0) {
    int32_t n = sar(max - 1, 4) + 1;
    for (int32_t i = 0; i < n; ++i) {
      int32_t at = 16 * i;
      uint32_t u = kUnitFullU;
      if (at >= life) u = kUnitEmptyU;
      else if (at >= life - 16 && rem_s(life, 16) != 0) u = kUnitPartU;
      sprite(m, a, kUnitX + kUnitStep * i, kHeaderY, u, kUnitV, kUnitClut, kUnitSize, kUnitSize);
      a += kPacketBytes;
    }
  }
  a = Menu_number_draw(m, a, pack(kMoneyX, kHeaderY), int32_t(load_u32(m, kMoney)), kMoneyDigits);
  uint32_t t = load_u32(m, kPlayTime);
  a = Menu_number_draw(m, a, pack(kHoursX, kHeaderY), int32_t(t / kFramesPerHour), kTimeDigits);
  a = Menu_number_draw(m, a, pack(kMinutesX, kHeaderY), int32_t((t / kFramesPerMinute) % 60),
                       kTimeDigits);
  hook_chain(m, p, a);
  return 0;
}

// The special weapon page's energy: current value / maximum (nothing for a
// weapon without energy).
uint32_t Menu_energy_draw(module_instance* m, uint32_t id) {
  fn_frame f(m);
  int32_t e = load_s16(m, kPl0WeaponRecs + kMenuWeaponRecBytes * id + kMenuWeaponEnergy);
  int32_t max = sext16(Weapon_stat1(m, kPl00Work, id));
  if (max > kNoEnergy) return 0;
  uint32_t p = load_u32(m, kPrimNext);
  mode_packet(m, p, kModeEnergy);
  sprite(m, p + kPacketBytes, kSeparatorX, kEnergyY, kSeparatorU, kSeparatorV, kSmallDigits.clut,
         kSmallDigits.w, kSmallDigits.h);
  uint32_t a = Menu_number_small_draw(m, p + 2 * kPacketBytes, pack(kEnergyX, kEnergyY), e,
                                      kEnergyDigits);
  a = Menu_number_small_draw(m, a, pack(kEnergyMaxX, kEnergyY), max, kEnergyDigits);
  hook_chain(m, p, a);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_numbers,
    PORT_FN(0x80061E0C, Menu_header_draw),
    PORT_FN(0x80062028, Menu_number_draw),
    PORT_FN(0x80062118, Menu_energy_draw),
    PORT_FN(0x8006227C, Menu_number_small_draw))
